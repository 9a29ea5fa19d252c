// Reads the export that `wine brisvane-cli.exe export --format json` wrote in
// a prefix holding outside_fixture.reg, and checks every fixture extension
// with the fields an export promises.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

int failures = 0;

void Expect(bool met, const std::string& what) {
    if (met) return;
    std::printf("FAILED: %s\n", what.c_str());
    ++failures;
}

const Json* FindExtension(const Json& exported, const std::string& extension) {
    for (const Json& record : exported["extensions"])
        if (record["extension"] == extension) return &record;
    return nullptr;
}

void ExpectFields(const Json& record) {
    const std::string name = record["extension"].get<std::string>();
    for (const char* field : {"typeName", "class", "contentType", "perceivedType", "defaultIcon", "defaultVerb"})
        Expect(record.contains(field) && record[field].is_string(), name + " has " + field);
    Expect(record["verbs"].is_array(), name + " has verbs");
    for (const Json& verb : record["verbs"])
        for (const char* field : {"verb", "caption", "command", "source"})
            Expect(verb.contains(field), name + " verb has " + field);
    for (const char* field : {"progId", "source", "command", "executable"})
        Expect(record["effective"].contains(field), name + " effective has " + field);
    Expect(record["problems"].is_array(), name + " has problems");
    for (const Json& problem : record["problems"])
        for (const char* field : {"kind", "severity", "subject", "text"})
            Expect(problem.contains(field) && problem[field].is_string(), name + " problem has " + field);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    std::ifstream file(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Json exported;
    try {
        exported = Json::parse(text);
    } catch (const Json::exception& fault) {
        std::printf("FAILED: the export is not JSON: %s\n", fault.what());
        return 1;
    }
    Expect(exported["format"] == "brisvane-export" && exported["version"] == 2, "format and version");
    for (const char* field : {"computer", "user", "createdUtc"}) Expect(exported[field].is_string(), field);

    const Json* outside = FindExtension(exported, ".brvout");
    const Json* foreign = FindExtension(exported, "\x2e\x62\x72\x76\xc3\xb6\xc3\x9f\xe6\x96\x87");  // .brvöß文
    const Json* user = FindExtension(exported, ".brvuser");
    Expect(outside && foreign && user, "every fixture extension is exported");
    if (!outside || !foreign || !user) return 1;
    for (const Json* record : {outside, foreign, user}) ExpectFields(*record);

    Expect((*outside)["class"] == "Brv.Outside", ".brvout class");
    Expect((*outside)["typeName"] == "Brv \xe5\xa4\x96\xe9\x83\xa8\xe6\x96\x87\xe6\xa1\xa3", ".brvout type name");
    Expect((*outside)["contentType"] == "text/x-brv" && (*outside)["perceivedType"] == "text", ".brvout types");
    Expect((*outside)["defaultIcon"] == "C:\\windows\\system32\\notepad.exe,0", ".brvout icon");
    Expect((*outside)["effective"]["executable"] == "C:\\windows\\system32\\notepad.exe", ".brvout program");
    Expect((*outside)["problems"].empty(), ".brvout has no problems");
    Expect((*foreign)["effective"]["progId"] ==
               "Brv.\xc3\x96"
               "ffnen\xe6\x96\x87",
           "foreign ProgID whole");
    Expect((*foreign)["verbs"][0]["caption"] ==
               "\xc3\x96"
               "ffnen",
           "foreign caption without its marker");
    Expect((*foreign)["problems"].size() == 1, "foreign program missing");
    Expect((*user)["effective"]["progId"] == "Brv.User", "a registration only under the current user");
    std::printf("%s: %zu extensions exported\n", failures == 0 ? "PASSED" : "FAILED", exported["extensions"].size());
    return failures == 0 ? 0 : 1;
}
