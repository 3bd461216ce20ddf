#pragma once

#include <string>

// What the file-backed and the Android preference stores share: the backing file's path, set
// once, and the three steps of keeping that file usable.
class UserDefaultBase {
public:
    virtual ~UserDefaultBase() = default;

protected:
    UserDefaultBase() = default;

    // Makes a fresh, empty backing file; true when it was made.
    virtual bool CreateFile() = 0;
    // Sets _filePath the first time it is called.
    virtual void InitFilePath() = 0;
    // A damaged backing file: set it aside and start again empty.
    virtual void FileException() = 0;

    std::string _filePath;
    bool _isFilePathInitialized = false;
};
