#pragma once

#include <string>
#include <vector>

namespace tools {

// The content build: turns a source tree into a content directory the content system reads.
//
// Source tree:
//   Lua/**.lua      scripts, checked to compile; each becomes the text asset
//                   "Assets/Scripts/EncryptLua/Lua/<path>.lua.bytes", enciphered with the
//                   script cipher, labelled "Lua"
//   Assets/**       assets by extension: .prefab (window template), .scene, .asset (data
//                   table), .spriteatlas, .skeleton, .sdffont, .mat (JSON, checked: valid JSON,
//                   known component types, classes and fields, references that resolve);
//                   .png, .wav (checked to decode), .ttf/.otf, and .txt/.bytes/.json/.csv/
//                   .xml/.md text, copied as they are (a .lua.txt text checked to compile)
//   labels.json     optional: {"labels": {"<key or key prefix>": ["label", ...]}}
// Anything else at the top of the tree is left out. Output: every asset at its key below
// OUT, catalog.json and catalog.hash. Guids are kept from OUT's previous catalog, or derived
// from the key, so they stay the same from build to build. Nothing is written unless the
// whole tree is sound; a broken source stops the build with the file and the reason.
//
// The component types and data table classes the sources name must be registered first.
struct PackResult {
    bool ok = false;
    std::string error;  // "<source file>: <where>: <reason>"
    size_t assets = 0;
    size_t written = 0;  // files whose bytes changed
    std::vector<std::string> skipped;
};

PackResult PackContent(const std::string& sourceDirectory, const std::string& outputDirectory);

// `veskhost pack SRC OUT`: registers every component type and data table class, packs and
// reports on stdout/stderr. With a signing key in the settings it also writes the signed remote
// code archive of SRC's scripts to OUT/code (RemoteCodePacker.h). Returns the process exit code.
int PackCommand(const std::vector<std::string>& arguments);

}  // namespace tools
