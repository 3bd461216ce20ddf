#pragma once

// What the three file-backed dictionaries offer for a file that turned out to be bad: each
// operation moves the dictionary's file aside (to `<file>.damaged`), so the next load starts
// empty.
class IEncryptedDictException {
public:
    virtual ~IEncryptedDictException() = default;
    virtual void ReadException() = 0;
    virtual void ParseException() = 0;
};
