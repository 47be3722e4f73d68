#include "platform/host/HostSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

namespace wp {
namespace {

using nlohmann::json;

bool HasBlankOrControl(const std::string& s) {
    for (unsigned char c : s)
        if (c <= ' ' || c == 0x7f) return true;
    return false;
}

std::string Shown(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Links are handed to the desktop's browser, so only web links are taken.
std::string LinkProblem(const std::string& s) {
    bool web = s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0;
    if (!web || HasBlankOrControl(s) || s.size() <= 8) return "expected a web link starting with http:// or https://";
    return {};
}

std::string MailProblem(const std::string& s) {
    if (s.empty() || s.find('@') != std::string::npos || HasBlankOrControl(s))
        return "expected the mailbox name before the at sign, without blanks";
    return {};
}

}  // namespace

HostSettings ParseHostSettings(const std::string& text, const std::string& file, std::vector<std::string>& errors) {
    HostSettings s;
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        errors.push_back(file + ": expected a JSON object such as {\"mail\": \"support\"}");
        return s;
    }
    auto fail = [&](const std::string& key, const std::string& problem, const json& got) {
        errors.push_back(file + ": " + key + ": " + problem + ", got " + Shown(got));
    };
    for (auto& [key, value] : j.items()) {
        if (key == "mail" || key == "moreGames" || key == "policy") {
            std::string* target = key == "mail" ? &s.mail : key == "moreGames" ? &s.moreGames : &s.policy;
            if (!value.is_string()) {
                fail(key, "expected a string", value);
                continue;
            }
            std::string v = value.get<std::string>();
            std::string problem = key == "mail" ? MailProblem(v) : LinkProblem(v);
            if (!problem.empty()) fail(key, problem, value);
            else *target = v;
        } else if (key == "videoSeconds") {
            if (!value.is_number() || value.get<double>() < 1 || value.get<double>() > 60)
                fail(key, "expected a number of seconds from 1 to 60", value);
            else s.videoSeconds = value.get<float>();
        } else {
            errors.push_back(file + ": " + key + ": unknown entry (known: mail, moreGames, policy, videoSeconds)");
        }
    }
    return s;
}

std::string HostSettingsPath() {
    std::filesystem::path dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::filesystem::path(home) / ".config";
    else return {};
    return (dir / "wildpaw" / "host.json").string();
}

HostSettings LoadHostSettings(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return {};  // no file: nothing offered
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        Log::Error(path + ": cannot read the file");
        return {};
    }
    std::vector<std::string> errors;
    HostSettings s = ParseHostSettings(text.str(), path, errors);
    for (const std::string& e : errors) Log::Error(e);
    return s;
}

}  // namespace wp
