#include "platform/host/HostSettings.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace wp {
namespace {

// Read as unsigned char so that UTF-8 bytes from 0x80 up are not negative, which would make them
// compare as below a blank where char is signed.
bool HasBlankOrControl(const std::string& s) {
    for (unsigned char c : s)
        if (c <= ' ' || c == 0x7f) return true;
    return false;
}

// Mail's own limits on a mailbox name and what browsers take as a link: a
// longer value is a mistake, and shown or handed on it would stall a frame.
constexpr size_t kLongestMailbox = 64;
constexpr size_t kLongestLink = 2000;

// Links are handed to the desktop's browser, so only web links are taken.
std::string LinkProblem(const std::string& s) {
    bool web = s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0;
    if (!web || HasBlankOrControl(s) || s.size() <= 8) return "expected a web link starting with http:// or https://";
    if (s.size() > kLongestLink) return "expected a web link of at most " + std::to_string(kLongestLink) + " characters";
    return {};
}

std::string MailProblem(const std::string& s) {
    if (s.empty() || s.find('@') != std::string::npos || HasBlankOrControl(s))
        return "expected the mailbox name before the at sign, without blanks";
    if (s.size() > kLongestMailbox)
        return "expected a mailbox name of at most " + std::to_string(kLongestMailbox) + " characters";
    return {};
}

}  // namespace

// Text that does not parse, or whose root is not an object, gives one error and the untouched
// defaults.
HostSettings ParseHostSettings(const std::string& text, const std::string& file, std::vector<std::string>& errors) {
    HostSettings s;
    json::Value j;
    std::string error;
    if (!json::Parse(text, file, j, error)) {
        errors.push_back(error);
        return s;
    }
    if (!j.is_object()) {
        errors.push_back(json::Message(file, "", "expected an object such as {\"mail\": \"support\"}, got " +
                                                     json::Describe(j)));
        return s;
    }
    json::Problems problems(file);
    json::Node root(problems, j);
    root.OnlyMembers({"mail", "moreGames", "policy", "videoSeconds"});
    // Each entry on its own: a bad one is left unset, the good ones stand.
    for (const char* key : {"mail", "moreGames", "policy"}) {
        std::string v;
        if (!root[key].Present() || !root[key].Read(v)) continue;
        // The key is wrapped in a std::string because comparing two char pointers would compare
        // addresses, not text.
        std::string problem = key == std::string("mail") ? MailProblem(v) : LinkProblem(v);
        if (!problem.empty()) root[key].Fail(problem + ", got " + json::Describe(root[key].Get()));
        else *(key == std::string("mail") ? &s.mail : key == std::string("moreGames") ? &s.moreGames : &s.policy) = v;
    }
    // Both ends count: 1 and 60 are taken, while 0.5 or 61 is reported and leaves the default of 5
    // in place.
    if (json::Node seconds = root["videoSeconds"]; seconds.Present()) {
        float v = 0;
        if (!seconds.Get().is_number() || !json::ReadFloat(seconds.Get(), v).empty() || v < 1 || v > 60)
            seconds.Fail("expected a number of seconds from 1 to 60, got " + json::Describe(seconds.Get()));
        else s.videoSeconds = v;
    }
    errors.insert(errors.end(), problems.Lines().begin(), problems.Lines().end());
    return s;
}

// A variable that is set but empty counts as unset. With XDG_CONFIG_HOME empty and HOME "/home/u",
// the result is "/home/u/.config/wildpaw/host.json".
std::string HostSettingsPath() {
    std::filesystem::path dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::filesystem::path(home) / ".config";
    else return {};
    return (dir / "wildpaw" / "host.json").string();
}

HostSettings LoadHostSettings(const std::string& path) {
    if (path.empty()) return {};
    // A problem on the way to the file (a link loop, a folder that cannot be
    // searched) is one line, as for a file that cannot be read.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return {};  // no file: nothing offered
    std::string text, problem;
    if (ec) problem = "cannot read the file (" + ec.message() + ")";
    else ReadWholeFile(path, kMaxSettingsFileBytes, text, problem);
    if (!problem.empty()) {
        Log::Error(json::Message(ShownPath(path), "", problem) + "; no service element is shown");
        return {};
    }
    std::vector<std::string> errors;
    HostSettings s = ParseHostSettings(text, ShownPath(path), errors);
    for (const std::string& e : errors) Log::Error(e);
    return s;
}

}  // namespace wp
