/*
 * Stores field values as byte strings, so one set of name, type and index checks serves many value
 * types. Adders turn a value into bytes for addValue, which creates the field on first use and
 * otherwise demands the same type; finders go through findValue and turn the bytes back. Nested
 * messages are the exception: they live as objects in a second vector, with an empty byte value
 * holding their place. Nothing here locks, so threads that share a message must coordinate
 * themselves.
 */
#include "Message.h"

#include "ByteOrder.h"
#include "Entry.h"
#include "Messenger.h"
#include "Point.h"
#include "Rect.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <type_traits>

// fFields holds these by unique_ptr, so a Field pointer survives the adding of other fields.
struct BMessage::Field {
	std::string name;
	type_code type;
	// Each value's bytes; a string keeps its NUL so FindString can hand
	// out a C string, an entry_ref is flattened (see flattenRef).
	std::vector<std::string> values;
	// Copies of the messages of a B_MESSAGE_TYPE field, parallel to values.
	std::vector<std::shared_ptr<BMessage>> messages;
};

namespace {

// An entry_ref as bytes: a presence mask, then the directory and the name
// each with their NUL, so a null string and "" stay different.
std::string flattenRef(const entry_ref& ref)
{
	std::string bytes;
	// Bit 0 marks a directory, bit 1 a name. Directory "/tmp" with name "a" gives mask 3 and 1 + 5
	// + 2 = 8 bytes; both null gives the single byte 0.
	bytes.push_back((char)((ref.directory ? 1 : 0) | (ref.name ? 2 : 0)));
	if (ref.directory)
		bytes.append(ref.directory, strlen(ref.directory) + 1);
	if (ref.name)
		bytes.append(ref.name, strlen(ref.name) + 1);
	return bytes;
}

status_t unflattenRef(const std::string& bytes, entry_ref* ref)
{
	if (bytes.empty())
		return B_BAD_DATA;
	uint8 mask = (uint8)bytes[0];
	const char* cursor = bytes.data() + 1;
	const char* directory = nullptr;
	const char* name = nullptr;
	// Parts are read in the order flattenRef wrote them. For "/tmp" and "a" the cursor moves from
	// byte 1 by 5 to byte 6, where the name starts.
	if (mask & 1) {
		directory = cursor;
		cursor += strlen(cursor) + 1;
	}
	if (mask & 2)
		name = cursor;
	entry_ref result(directory, name);
	*ref = result;
	return B_OK;
}

// Reads a fixed-size value back through FindData. With a null value pointer the call only reports
// the status.
template<typename T>
status_t findPlain(const BMessage* message, const char* name, type_code type, int32 index, T* value)
{
	const void* data;
	ssize_t size;
	status_t status = message->FindData(name, type, index, &data, &size);
	if (status != B_OK)
		return status;
	// AddData takes any length for a type, so the size is checked before copying: 2 bytes stored
	// as B_INT32_TYPE give B_BAD_DATA.
	if (size != (ssize_t)sizeof(T))
		return B_BAD_DATA;
	if (value != nullptr)
		memcpy(value, data, sizeof(T));
	return B_OK;
}

} // namespace

BMessage::BMessage() :
	BMessage(0)
{
}

BMessage::BMessage(uint32 code) :
	what(code),
	fDropped(false),
	fDropX(0),
	fDropY(0)
{
}

BMessage::BMessage(const BMessage& other) :
	BMessage(other.what)
{
	*this = other;
}

// Defined here, where Field is complete, because unique_ptr needs that to delete the fields.
BMessage::~BMessage()
{
}

BMessage& BMessage::operator=(const BMessage& other)
{
	if (this == &other)
		return *this;
	what = other.what;
	fDropped = other.fDropped;
	fDropX = other.fDropX;
	fDropY = other.fDropY;
	// The copies are finished before the old fields are released, so the source may be a message
	// nested inside this one, as when FindMessage is given the message it searches.
	std::vector<std::unique_ptr<Field>> fields;
	for (const auto& field : other.fFields) {
		auto copy = std::make_unique<Field>(*field);
		// Nested messages are copied too, so no two messages share one.
		for (auto& nested : copy->messages)
			nested = std::make_shared<BMessage>(*nested);
		fields.push_back(std::move(copy));
	}
	fFields = std::move(fields);
	return *this;
}

BMessage::Field* BMessage::findField(const char* name)
{
	if (name == nullptr)
		return nullptr;
	for (auto& field : fFields) {
		if (field->name == name)
			return field.get();
	}
	return nullptr;
}

const BMessage::Field* BMessage::findField(const char* name) const
{
	return const_cast<BMessage*>(this)->findField(name);
}

status_t BMessage::GetInfo(const char* name, type_code* type, int32* count) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = findField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (type != nullptr)
		*type = field->type;
	if (count != nullptr)
		*count = (int32)field->values.size();
	return B_OK;
}

// index counts only fields whose type matches, while count reports the values in the field found.
// With a (int32), b (string) and c (int32), B_INT32_TYPE at index 1 finds c.
status_t BMessage::GetInfo(
	type_code type, int32 index, const char** name, type_code* foundType, int32* count) const
{
	if (index < 0)
		return B_BAD_INDEX;
	int32 seen = 0;
	for (const auto& field : fFields) {
		if (type != B_ANY_TYPE && field->type != type)
			continue;
		if (seen++ == index) {
			if (name != nullptr)
				*name = field->name.c_str();
			if (foundType != nullptr)
				*foundType = field->type;
			if (count != nullptr)
				*count = (int32)field->values.size();
			return B_OK;
		}
	}
	return B_BAD_INDEX;
}

// The result is the exclusive upper limit for the index GetInfo accepts with the same type.
int32 BMessage::CountNames(type_code type) const
{
	int32 count = 0;
	for (const auto& field : fFields) {
		if (type == B_ANY_TYPE || field->type == type)
			count++;
	}
	return count;
}

bool BMessage::IsEmpty() const
{
	return fFields.empty();
}

// The drop mark and drop point are kept too.
status_t BMessage::MakeEmpty()
{
	fFields.clear();
	return B_OK;
}

status_t BMessage::RemoveName(const char* name)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	for (auto it = fFields.begin(); it != fFields.end(); ++it) {
		if ((*it)->name == name) {
			fFields.erase(it);
			return B_OK;
		}
	}
	return B_NAME_NOT_FOUND;
}

status_t BMessage::RemoveData(const char* name, int32 index)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	Field* field = findField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (index < 0 || index >= (int32)field->values.size())
		return B_BAD_INDEX;
	field->values.erase(field->values.begin() + index);
	// Only message fields fill this vector. It must lose the same index, or later lookups would
	// return the wrong message.
	if (!field->messages.empty())
		field->messages.erase(field->messages.begin() + index);
	// No field is left without values, which also frees the name for another type.
	if (field->values.empty())
		return RemoveName(name);
	return B_OK;
}

// The one place that creates fields and appends values. The first value fixes the type; a later
// value of another type is refused and the field stays as it was. Null data is accepted only with
// size 0, which AddMessage relies on.
status_t BMessage::addValue(const char* name, type_code type, const void* data, size_t size)
{
	if (name == nullptr || (data == nullptr && size > 0))
		return B_BAD_VALUE;
	Field* field = findField(name);
	if (field == nullptr) {
		auto created = std::make_unique<Field>();
		created->name = name;
		created->type = type;
		// Taken before the move, which leaves created empty; the Field itself stays where it is.
		field = created.get();
		fFields.push_back(std::move(created));
	} else if (field->type != type) {
		return B_BAD_TYPE;
	}
	field->values.emplace_back((const char*)data, size);
	return B_OK;
}

// Checks name, type and index in that order, so the first failure decides the status. The result
// points into the field's own bytes without copying. Both out-pointers must be non-null.
status_t BMessage::findValue(
	const char* name, type_code type, int32 index, const void** data, size_t* size) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = findField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (type != B_ANY_TYPE && field->type != type)
		return B_BAD_TYPE;
	if (index < 0 || index >= (int32)field->values.size())
		return B_BAD_INDEX;
	*data = field->values[index].data();
	*size = field->values[index].size();
	return B_OK;
}

// Overwrites an existing value and never creates one. Unlike findValue it has no wildcard: the
// type must equal the field's. The new bytes may differ in length, as strings do.
status_t BMessage::replaceValue(
	const char* name, type_code type, int32 index, const void* data, size_t size)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	Field* field = findField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (field->type != type)
		return B_BAD_TYPE;
	if (index < 0 || index >= (int32)field->values.size())
		return B_BAD_INDEX;
	field->values[index].assign((const char*)data, size);
	return B_OK;
}

status_t BMessage::AddBool(const char* name, bool value)
{
	// One byte of 0 or 1 whatever the size of bool, matching what FindBool reads.
	uint8 byte = value ? 1 : 0;
	return addValue(name, B_BOOL_TYPE, &byte, 1);
}

status_t BMessage::AddInt32(const char* name, int32 value)
{
	return addValue(name, B_INT32_TYPE, &value, sizeof(value));
}

status_t BMessage::AddInt64(const char* name, int64 value)
{
	return addValue(name, B_INT64_TYPE, &value, sizeof(value));
}

status_t BMessage::AddFloat(const char* name, float value)
{
	return addValue(name, B_FLOAT_TYPE, &value, sizeof(value));
}

status_t BMessage::AddString(const char* name, const char* value)
{
	if (value == nullptr)
		value = "";
	// The + 1 includes the NUL: "abc" takes 4 bytes and "" takes 1.
	return addValue(name, B_STRING_TYPE, value, strlen(value) + 1);
}

status_t BMessage::AddString(const char* name, const std::string& value)
{
	return addValue(name, B_STRING_TYPE, value.c_str(), value.size() + 1);
}

// Stores the address itself, not what it points to, so the object must still exist when a reader
// uses it.
status_t BMessage::AddPointer(const char* name, const void* value)
{
	return addValue(name, B_POINTER_TYPE, &value, sizeof(value));
}

// A messenger is two tokens, meaningful within this process only.
static_assert(std::is_trivially_copyable_v<BMessenger>);

// The object's bytes are stored as they are and copied back by FindMessenger, hence the need for a
// trivially copyable type.
status_t BMessage::AddMessenger(const char* name, const BMessenger& messenger)
{
	return addValue(name, B_MESSENGER_TYPE, &messenger, sizeof(messenger));
}

status_t BMessage::AddRef(const char* name, const entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	std::string bytes = flattenRef(*ref);
	return addValue(name, B_REF_TYPE, bytes.data(), bytes.size());
}

status_t BMessage::AddRect(const char* name, BRect value)
{
	// Plain floats in the order FindRect passes to Set, so the stored form does not depend on
	// BRect's layout.
	float edges[4] = {value.left, value.top, value.right, value.bottom};
	return addValue(name, B_RECT_TYPE, edges, sizeof(edges));
}

status_t BMessage::AddPoint(const char* name, BPoint value)
{
	float coordinates[2] = {value.x, value.y};
	return addValue(name, B_POINT_TYPE, coordinates, sizeof(coordinates));
}

status_t BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	// The empty value goes in first: this checks name and type, creates the field if needed and
	// keeps values and messages the same length, so one index fits both.
	status_t status = addValue(name, B_MESSAGE_TYPE, nullptr, 0);
	if (status != B_OK)
		return status;
	findField(name)->messages.push_back(std::make_shared<BMessage>(*message));
	return B_OK;
}

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t size)
{
	// A raw B_MESSAGE_TYPE value would have no partner in messages, and B_ANY_TYPE is the wildcard
	// of lookups, so neither is stored. A negative size must be caught before the cast makes it
	// huge.
	if (size < 0 || type == B_MESSAGE_TYPE || type == B_ANY_TYPE)
		return B_BAD_VALUE;
	return addValue(name, type, data, (size_t)size);
}

status_t BMessage::FindData(
	const char* name, type_code type, const void** data, ssize_t* size) const
{
	return FindData(name, type, 0, data, size);
}

status_t BMessage::FindData(
	const char* name, type_code type, int32 index, const void** data, ssize_t* size) const
{
	// findValue writes through both pointers, while callers here may pass null for either, so
	// locals take the results.
	const void* found;
	size_t foundSize;
	status_t status = findValue(name, type, index, &found, &foundSize);
	if (status != B_OK)
		return status;
	if (data != nullptr)
		*data = found;
	if (size != nullptr)
		*size = (ssize_t)foundSize;
	return B_OK;
}

status_t BMessage::FindBool(const char* name, bool* value) const
{
	return FindBool(name, 0, value);
}

status_t BMessage::FindBool(const char* name, int32 index, bool* value) const
{
	uint8 byte;
	status_t status = findPlain(this, name, B_BOOL_TYPE, index, &byte);
	// Any nonzero byte reads as true, which matters for values stored with AddData.
	if (status == B_OK && value != nullptr)
		*value = byte != 0;
	return status;
}

status_t BMessage::FindInt32(const char* name, int32* value) const
{
	return findPlain(this, name, B_INT32_TYPE, 0, value);
}

status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const
{
	return findPlain(this, name, B_INT32_TYPE, index, value);
}

status_t BMessage::FindInt64(const char* name, int64* value) const
{
	return findPlain(this, name, B_INT64_TYPE, 0, value);
}

status_t BMessage::FindInt64(const char* name, int32 index, int64* value) const
{
	return findPlain(this, name, B_INT64_TYPE, index, value);
}

status_t BMessage::FindFloat(const char* name, float* value) const
{
	return findPlain(this, name, B_FLOAT_TYPE, 0, value);
}

status_t BMessage::FindFloat(const char* name, int32 index, float* value) const
{
	return findPlain(this, name, B_FLOAT_TYPE, index, value);
}

status_t BMessage::FindString(const char* name, const char** value) const
{
	return FindString(name, 0, value);
}

status_t BMessage::FindString(const char* name, int32 index, const char** value) const
{
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_STRING_TYPE, index, &data, &size);
	if (status == B_OK && value != nullptr)
		*value = (const char*)data;
	return status;
}

status_t BMessage::FindString(const char* name, std::string* value) const
{
	return FindString(name, 0, value);
}

status_t BMessage::FindString(const char* name, int32 index, std::string* value) const
{
	const char* string;
	status_t status = FindString(name, index, &string);
	if (status == B_OK && value != nullptr)
		*value = string;
	return status;
}

status_t BMessage::FindPointer(const char* name, void** value) const
{
	return findPlain(this, name, B_POINTER_TYPE, 0, value);
}

status_t BMessage::FindPointer(const char* name, int32 index, void** value) const
{
	return findPlain(this, name, B_POINTER_TYPE, index, value);
}

status_t BMessage::FindMessenger(const char* name, BMessenger* messenger) const
{
	return FindMessenger(name, 0, messenger);
}

status_t BMessage::FindMessenger(const char* name, int32 index, BMessenger* messenger) const
{
	return findPlain(this, name, B_MESSENGER_TYPE, index, messenger);
}

status_t BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	const void* data;
	size_t size;
	status_t status = findValue(name, B_REF_TYPE, index, &data, &size);
	// With a null ref the call only reports whether the value exists; nothing is decoded.
	if (status != B_OK || ref == nullptr)
		return status;
	return unflattenRef(std::string((const char*)data, size), ref);
}

status_t BMessage::FindRect(const char* name, BRect* value) const
{
	return FindRect(name, 0, value);
}

status_t BMessage::FindRect(const char* name, int32 index, BRect* value) const
{
	float edges[4];
	// Passing &edges makes T an array of four floats, so findPlain demands the size of all four
	// and copies them together.
	status_t status = findPlain(this, name, B_RECT_TYPE, index, &edges);
	if (status == B_OK && value != nullptr)
		value->Set(edges[0], edges[1], edges[2], edges[3]);
	return status;
}

status_t BMessage::FindPoint(const char* name, BPoint* value) const
{
	return FindPoint(name, 0, value);
}

status_t BMessage::FindPoint(const char* name, int32 index, BPoint* value) const
{
	float coordinates[2];
	status_t status = findPlain(this, name, B_POINT_TYPE, index, &coordinates);
	if (status == B_OK && value != nullptr)
		value->Set(coordinates[0], coordinates[1]);
	return status;
}

status_t BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}

// The byte value is an empty placeholder, so findValue serves only to check name, type and index;
// the same index then picks the object to copy.
status_t BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	const void* data;
	size_t size;
	status_t status = findValue(name, B_MESSAGE_TYPE, index, &data, &size);
	if (status == B_OK && message != nullptr)
		*message = *findField(name)->messages[index];
	return status;
}

bool BMessage::HasData(const char* name, type_code type, int32 index) const
{
	const void* data;
	size_t size;
	// Only success counts here; B_ANY_TYPE asks whether the value exists whatever its type.
	return findValue(name, type, index, &data, &size) == B_OK;
}

bool BMessage::HasBool(const char* name, int32 index) const
{
	return HasData(name, B_BOOL_TYPE, index);
}

bool BMessage::HasInt32(const char* name, int32 index) const
{
	return HasData(name, B_INT32_TYPE, index);
}

bool BMessage::HasInt64(const char* name, int32 index) const
{
	return HasData(name, B_INT64_TYPE, index);
}

bool BMessage::HasString(const char* name, int32 index) const
{
	return HasData(name, B_STRING_TYPE, index);
}

bool BMessage::HasPointer(const char* name, int32 index) const
{
	return HasData(name, B_POINTER_TYPE, index);
}

bool BMessage::HasRef(const char* name, int32 index) const
{
	return HasData(name, B_REF_TYPE, index);
}

// The default covers a missing name, another type and a value of the wrong size alike; a caller
// that must tell them apart needs FindBool.
bool BMessage::GetBool(const char* name, bool defaultValue) const
{
	bool value;
	return FindBool(name, &value) == B_OK ? value : defaultValue;
}

int32 BMessage::GetInt32(const char* name, int32 defaultValue) const
{
	int32 value;
	return FindInt32(name, &value) == B_OK ? value : defaultValue;
}

// A found string points into this message; the default comes back exactly as passed.
const char* BMessage::GetString(const char* name, const char* defaultValue) const
{
	const char* value;
	return FindString(name, &value) == B_OK ? value : defaultValue;
}

status_t BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
	uint8 byte = value ? 1 : 0;
	return replaceValue(name, B_BOOL_TYPE, index, &byte, 1);
}

status_t BMessage::ReplaceInt32(const char* name, int32 index, int32 value)
{
	return replaceValue(name, B_INT32_TYPE, index, &value, sizeof(value));
}

status_t BMessage::ReplaceString(const char* name, int32 index, const char* value)
{
	if (value == nullptr)
		value = "";
	return replaceValue(name, B_STRING_TYPE, index, value, strlen(value) + 1);
}

BPoint BMessage::DropPoint() const
{
	return BPoint(fDropX, fDropY);
}

// Sets all three members, so passing just false also resets the point to 0, 0.
void BMessage::SetDropped(bool dropped, float x, float y)
{
	fDropped = dropped;
	fDropX = x;
	fDropY = y;
}

void BMessage::PrintToStream() const
{
	char code[5];
	FormatTypeCode(what, code);
	printf("BMessage('%c%c%c%c') {\n", code[0], code[1], code[2], code[3]);
	for (const auto& field : fFields) {
		for (size_t i = 0; i < field->values.size(); i++) {
			const std::string& value = field->values[i];
			printf("  %s[%zu] = ", field->name.c_str(), i);
			switch (field->type) {
				case B_BOOL_TYPE:
					printf("bool(%s)\n", value[0] ? "true" : "false");
					break;
				case B_INT32_TYPE: {
					int32 number;
					memcpy(&number, value.data(), sizeof(number));
					printf("int32(%" PRId32 ")\n", number);
					break;
				}
				case B_INT64_TYPE: {
					int64 number;
					memcpy(&number, value.data(), sizeof(number));
					printf("int64(%" PRId64 ")\n", number);
					break;
				}
				case B_STRING_TYPE:
					printf("string(\"%s\")\n", value.c_str());
					break;
				case B_POINTER_TYPE: {
					void* pointer;
					memcpy(&pointer, value.data(), sizeof(pointer));
					printf("pointer(%p)\n", pointer);
					break;
				}
				// Types without a case above, such as floats, rects and refs, show only their size
				// and type code. A nested message shows 0 bytes because its value is the
				// placeholder; its fields are not printed.
				default: {
					char type[5];
					FormatTypeCode(field->type, type);
					printf("%zu bytes of type '%c%c%c%c'\n", value.size(), type[0], type[1],
						type[2], type[3]);
					break;
				}
			}
		}
	}
	printf("}\n");
}
