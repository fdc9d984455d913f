#ifndef MESSAGE_H
#define MESSAGE_H

#include "SupportDefs.h"
#include "TypeConstants.h"

#include <memory>
#include <string>
#include <vector>

struct entry_ref;
class BMessenger;
class BPoint;
class BRect;

// A command code and named, typed fields. Each name holds one or more
// values of a single type, in the order they were added. Copies are deep.
//
// Add* fail with B_BAD_VALUE for a null name and B_BAD_TYPE when the name
// already holds values of another type. Find* fail with B_NAME_NOT_FOUND
// when there is no such name, B_BAD_TYPE when the name holds another type
// and B_BAD_INDEX when there is no value at that index; the out-parameter
// is left alone on failure. Get* return the default instead of failing.
class BMessage {
public:
	BMessage();
	explicit BMessage(uint32 what);
	BMessage(const BMessage& other);
	virtual ~BMessage();

	BMessage& operator=(const BMessage& other);

	uint32 what;

	// Field information. GetInfo by name: B_NAME_NOT_FOUND when absent
	// (either out-pointer may be null). GetInfo by index walks the names of
	// the given type (B_ANY_TYPE: all) in the order they were first added;
	// B_BAD_INDEX past the end. The name stays valid while the field exists.
	status_t GetInfo(const char* name, type_code* type, int32* count = nullptr) const;
	status_t GetInfo(type_code type, int32 index, const char** name, type_code* foundType,
		int32* count = nullptr) const;
	int32 CountNames(type_code type) const;
	bool IsEmpty() const;
	// Removes every field; what stays.
	status_t MakeEmpty();
	// B_NAME_NOT_FOUND when there is no such name.
	status_t RemoveName(const char* name);
	// Removes one value; the name goes when its last value does.
	status_t RemoveData(const char* name, int32 index = 0);

	status_t AddBool(const char* name, bool value);
	status_t AddInt32(const char* name, int32 value);
	status_t AddInt64(const char* name, int64 value);
	status_t AddFloat(const char* name, float value);
	// A null string is stored as "".
	status_t AddString(const char* name, const char* value);
	status_t AddString(const char* name, const std::string& value);
	status_t AddPointer(const char* name, const void* value);
	status_t AddMessenger(const char* name, const BMessenger& messenger);
	status_t AddRef(const char* name, const entry_ref* ref);
	status_t AddRect(const char* name, BRect value);
	status_t AddPoint(const char* name, BPoint value);
	// Stores a copy of message.
	status_t AddMessage(const char* name, const BMessage* message);
	// Raw bytes of the given type (copied).
	status_t AddData(const char* name, type_code type, const void* data, ssize_t size);

	status_t FindBool(const char* name, bool* value) const;
	status_t FindBool(const char* name, int32 index, bool* value) const;
	status_t FindInt32(const char* name, int32* value) const;
	status_t FindInt32(const char* name, int32 index, int32* value) const;
	status_t FindInt64(const char* name, int64* value) const;
	status_t FindInt64(const char* name, int32 index, int64* value) const;
	status_t FindFloat(const char* name, float* value) const;
	status_t FindFloat(const char* name, int32 index, float* value) const;
	// The string stays valid while the value exists in this message.
	status_t FindString(const char* name, const char** value) const;
	status_t FindString(const char* name, int32 index, const char** value) const;
	status_t FindString(const char* name, std::string* value) const;
	status_t FindString(const char* name, int32 index, std::string* value) const;
	status_t FindPointer(const char* name, void** value) const;
	status_t FindPointer(const char* name, int32 index, void** value) const;
	status_t FindMessenger(const char* name, BMessenger* messenger) const;
	status_t FindMessenger(const char* name, int32 index, BMessenger* messenger) const;
	status_t FindRef(const char* name, entry_ref* ref) const;
	status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
	status_t FindRect(const char* name, BRect* value) const;
	status_t FindRect(const char* name, int32 index, BRect* value) const;
	status_t FindPoint(const char* name, BPoint* value) const;
	status_t FindPoint(const char* name, int32 index, BPoint* value) const;
	// Copies the stored message into message.
	status_t FindMessage(const char* name, BMessage* message) const;
	status_t FindMessage(const char* name, int32 index, BMessage* message) const;
	// The bytes stay valid while the value exists. type B_ANY_TYPE matches any.
	status_t FindData(const char* name, type_code type, const void** data, ssize_t* size) const;
	status_t FindData(
		const char* name, type_code type, int32 index, const void** data, ssize_t* size) const;

	bool HasBool(const char* name, int32 index = 0) const;
	bool HasInt32(const char* name, int32 index = 0) const;
	bool HasInt64(const char* name, int32 index = 0) const;
	bool HasString(const char* name, int32 index = 0) const;
	bool HasPointer(const char* name, int32 index = 0) const;
	bool HasRef(const char* name, int32 index = 0) const;
	bool HasData(const char* name, type_code type, int32 index = 0) const;

	bool GetBool(const char* name, bool defaultValue = false) const;
	int32 GetInt32(const char* name, int32 defaultValue = 0) const;
	const char* GetString(const char* name, const char* defaultValue = nullptr) const;

	// Replace the value at index; B_BAD_INDEX when there is none.
	status_t ReplaceBool(const char* name, int32 index, bool value);
	status_t ReplaceBool(const char* name, bool value) { return ReplaceBool(name, 0, value); }
	status_t ReplaceInt32(const char* name, int32 index, int32 value);
	status_t ReplaceInt32(const char* name, int32 value) { return ReplaceInt32(name, 0, value); }
	status_t ReplaceString(const char* name, int32 index, const char* value);
	status_t ReplaceString(const char* name, const char* value)
	{
		return ReplaceString(name, 0, value);
	}

	// True for a message delivered by a drop on a view.
	bool WasDropped() const { return fDropped; }
	BPoint DropPoint() const;

	// Writes what and every field to standard output, for debugging.
	void PrintToStream() const;

	// Kit-internal: marks a drop message and where it landed (view
	// coordinates).
	void SetDropped(bool dropped, float x = 0, float y = 0);

private:
	struct Field;

	Field* findField(const char* name);
	const Field* findField(const char* name) const;
	status_t addValue(const char* name, type_code type, const void* data, size_t size);
	status_t findValue(
		const char* name, type_code type, int32 index, const void** data, size_t* size) const;
	status_t replaceValue(
		const char* name, type_code type, int32 index, const void* data, size_t size);

	std::vector<std::unique_ptr<Field>> fFields;
	bool fDropped;
	float fDropX;
	float fDropY;
};

#endif // MESSAGE_H
