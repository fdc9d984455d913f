#ifndef BYTE_ORDER_H
#define BYTE_ORDER_H

// Integers at any byte position of a buffer, in an explicit byte order, and
// four-character type codes as text. Nothing here depends on the host's
// byte order or on alignment; callers check bounds before reading or
// writing.

#include "SupportDefs.h"

inline uint16 ReadBig16(const uint8* bytes)
{
	return (uint16)(bytes[0] << 8 | bytes[1]);
}

inline uint32 ReadBig32(const uint8* bytes)
{
	return (uint32)bytes[0] << 24 | (uint32)bytes[1] << 16 | (uint32)bytes[2] << 8 | bytes[3];
}

inline uint64 ReadBig64(const uint8* bytes)
{
	return (uint64)ReadBig32(bytes) << 32 | ReadBig32(bytes + 4);
}

inline uint16 ReadLittle16(const uint8* bytes)
{
	return (uint16)(bytes[1] << 8 | bytes[0]);
}

inline uint32 ReadLittle32(const uint8* bytes)
{
	return (uint32)bytes[3] << 24 | (uint32)bytes[2] << 16 | (uint32)bytes[1] << 8 | bytes[0];
}

inline uint64 ReadLittle64(const uint8* bytes)
{
	return (uint64)ReadLittle32(bytes + 4) << 32 | ReadLittle32(bytes);
}

inline void WriteBig16(uint8* bytes, uint16 value)
{
	bytes[0] = (uint8)(value >> 8);
	bytes[1] = (uint8)value;
}

inline void WriteBig32(uint8* bytes, uint32 value)
{
	bytes[0] = (uint8)(value >> 24);
	bytes[1] = (uint8)(value >> 16);
	bytes[2] = (uint8)(value >> 8);
	bytes[3] = (uint8)value;
}

inline void WriteLittle16(uint8* bytes, uint16 value)
{
	bytes[0] = (uint8)value;
	bytes[1] = (uint8)(value >> 8);
}

inline void WriteLittle32(uint8* bytes, uint32 value)
{
	bytes[0] = (uint8)value;
	bytes[1] = (uint8)(value >> 8);
	bytes[2] = (uint8)(value >> 16);
	bytes[3] = (uint8)(value >> 24);
}

// The same in a byte order chosen at run time (a file that says which).
inline uint16 Read16(const uint8* bytes, bool bigEndian)
{
	return bigEndian ? ReadBig16(bytes) : ReadLittle16(bytes);
}

inline uint32 Read32(const uint8* bytes, bool bigEndian)
{
	return bigEndian ? ReadBig32(bytes) : ReadLittle32(bytes);
}

inline uint64 Read64(const uint8* bytes, bool bigEndian)
{
	return bigEndian ? ReadBig64(bytes) : ReadLittle64(bytes);
}

inline void Write16(uint8* bytes, uint16 value, bool bigEndian)
{
	if (bigEndian)
		WriteBig16(bytes, value);
	else
		WriteLittle16(bytes, value);
}

inline void Write32(uint8* bytes, uint32 value, bool bigEndian)
{
	if (bigEndian)
		WriteBig32(bytes, value);
	else
		WriteLittle32(bytes, value);
}

// A type code ('pent') as its four characters, first character from the
// most significant byte, followed by a NUL. Bytes are copied as they are, so
// a code holding a NUL reads shorter as a C string.
inline void FormatTypeCode(type_code type, char text[5])
{
	WriteBig32((uint8*)text, type);
	text[4] = '\0';
}

// The type code spelled by text, which must be exactly four bytes long;
// false (and *type unchanged) otherwise or when text is null.
inline bool ParseTypeCode(const char* text, type_code* type)
{
	if (text == nullptr)
		return false;
	for (int i = 0; i < 4; i++) {
		if (text[i] == '\0')
			return false;
	}
	if (text[4] != '\0')
		return false;
	*type = ReadBig32((const uint8*)text);
	return true;
}

#endif // BYTE_ORDER_H
