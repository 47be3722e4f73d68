/*
 * Gives tests that touch real files a folder of their own, and reads or replaces whole files as
 * raw bytes.
 */
#pragma once
// A fresh folder per test, removed with everything in it afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace wp::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "wildpaw-prefs-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so pattern holds the real path afterwards.
        // A failure marks the test as failed but doesn't stop it.
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a folder from " << pattern;
        path_ = pattern;
    }
    ~TempFolder() {
        // With an error code remove_all reports trouble without a filesystem exception, which
        // would end the program if it left a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the folder while the other object still used it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A file that can't be opened gives an empty string.
inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace wp::test
