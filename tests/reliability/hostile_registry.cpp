/*
 * Builds a random tree of registry keys and values in memory from a seed, then writes that tree to
 * the real registry for a test. Every random choice draws on one engine in turn, so adding,
 * removing or moving a draw changes what a seed yields from that point on. Class keys are
 * generated before extensions because extensions refer to classes by name. Writing takes three
 * steps that must keep their order: create the keys and values, reorder the model to match the
 * registry's enumeration, and only then deny read access to the keys marked as locked. Destruction
 * gives access back, so the fixture must outlive the written registry.
 */
#include "reliability/hostile_registry.h"

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <random>
#include <stdexcept>

#include "support/class_root_fixture.h"

namespace hostile {
namespace {

using Rng = std::mt19937;

// Character pools. Each behaves in a known way under both code pages:
// ASCII is itself everywhere; the CJK characters are two bytes under 936
// and '?' under 1252; Thai and Hangul are '?' under both; ā is two bytes
// under 936 and becomes 'a' under 1252 (best fit); é is two bytes under 936
// and one under 1252.
constexpr std::wstring_view kAlnum = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// The backslash is left out on purpose: registry calls take it as a path separator, so a key name
// containing one would create nested keys. RandomText adds backslashes itself, since values may
// hold them.
constexpr std::wstring_view kPunctuation = L"_-+ ~!@#$%^&()[]{}=,;'.?*";
constexpr std::wstring_view kCjk = L"文档类型测试中国数据图标打开命令注册表键值默认";
constexpr std::wstring_view kForeign = L"\u0e01\u0e02\u0e04\ud55c\uae00";
constexpr wchar_t kBestFit = L'\u0101';
constexpr wchar_t kLatin = L'\u00e9';

// Both bounds are inclusive and low must not exceed high. A roll of 0 to 99 therefore has a
// hundred outcomes, and "roll < 55" means 55 percent.
int Uniform(Rng& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
bool Chance(Rng& rng, double probability) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < probability;
}
// The pool must not be empty, or the range would run from 0 to -1, which the distribution does not
// allow.
wchar_t From(Rng& rng, std::wstring_view pool) {
    return pool[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(pool.size()) - 1))];
}
// Returns a reference into the vector, so the vector must stay alive and unchanged while the
// result is used. It must hold at least one item.
template <typename T>
const T& Pick(Rng& rng, const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(items.size()) - 1))];
}

// The mix of characters that one name or text draws from. It is chosen once per string, so a
// string keeps one character throughout instead of each position being independent.
enum class Flavour { Ascii, AsciiCjk, Cjk, Foreign, Mixed };

// The weights are 55, 15, 10, 10 and 10 percent. A roll of 62, for instance, passes the first test
// and stops at the second, giving AsciiCjk.
Flavour RandomFlavour(Rng& rng) {
    const int roll = Uniform(rng, 0, 99);
    if (roll < 55) return Flavour::Ascii;
    if (roll < 70) return Flavour::AsciiCjk;
    if (roll < 80) return Flavour::Cjk;
    if (roll < 90) return Flavour::Foreign;
    return Flavour::Mixed;
}

// 15 percent punctuation means that a name of about seven characters has one such character on
// average, among them %, &, ? and *, as well as spaces.
wchar_t AsciiChar(Rng& rng) { return Chance(rng, 0.85) ? From(rng, kAlnum) : From(rng, kPunctuation); }

wchar_t RandomChar(Rng& rng, Flavour flavour) {
    switch (flavour) {
        case Flavour::Ascii:
            return AsciiChar(rng);
        case Flavour::AsciiCjk:
            return Chance(rng, 0.6) ? AsciiChar(rng) : From(rng, kCjk);
        case Flavour::Cjk:
            return Chance(rng, 0.9) ? From(rng, kCjk) : AsciiChar(rng);
        case Flavour::Foreign: {
            const int roll = Uniform(rng, 0, 99);
            if (roll < 40) return AsciiChar(rng);
            if (roll < 70) return From(rng, kForeign);
            return roll < 85 ? kBestFit : kLatin;
        }
        // Leaves this switch for the one below, which gives each of the five sources an equal
        // chance.
        case Flavour::Mixed:
            break;
    }
    switch (Uniform(rng, 0, 4)) {
        case 0:
            return AsciiChar(rng);
        case 1:
            return From(rng, kCjk);
        case 2:
            return From(rng, kForeign);
        case 3:
            return kBestFit;
        default:
            return kLatin;
    }
}

// Bytes a character needs under code page 936, the larger of the two.
int Bytes936(wchar_t c) {
    if (c < 0x80) return 1;
    // Thai and Hangul turn into a single '?', so they count one byte. Whatever else lies beyond
    // ASCII in the pools counts two, including ā and é.
    return kForeign.find(c) != std::wstring_view::npos ? 1 : 2;
}

// Mostly short names, some long, some right up to the registry's limit.
int RandomLength(Rng& rng, int maximum) {
    // The ranges are drawn without regard to the maximum, and the clamp at the end cuts them down.
    // With a maximum of 8, a drawn length of 40 becomes 8, so tightly limited names are often
    // exactly as long as allowed.
    const int roll = Uniform(rng, 0, 99);
    int length;
    if (roll < 55)
        length = Uniform(rng, 1, 8);
    else if (roll < 75)
        length = Uniform(rng, 9, 40);
    else if (roll < 88)
        length = Uniform(rng, 41, 200);
    else if (roll < 95)
        length = Uniform(rng, 201, 255);
    else
        length = 255;
    // The maximum must be at least 1, because clamp requires its lower bound not to exceed its
    // upper one. Callers therefore need a limit longer than their prefix.
    return std::clamp(length, 1, maximum);
}

// A name of at most maxChars characters that also fits the 259 bytes of an
// enumeration under either code page (after the prefix).
std::wstring RandomName(Rng& rng, std::wstring_view prefix, int maxChars) {
    // The prefix counts towards both limits. With the prefix "." and only CJK characters, 1 + 129
    // * 2 = 259 bytes, so the name ends at 130 characters even when 255 were asked for.
    std::wstring name(prefix);
    int bytes = 0;
    for (wchar_t c : prefix) bytes += Bytes936(c);
    const Flavour flavour = RandomFlavour(rng);
    const int length = RandomLength(rng, maxChars - static_cast<int>(prefix.size()));
    for (int i = 0; i < length; ++i) {
        const wchar_t c = RandomChar(rng, flavour);
        // Stops at the first character that does not fit, without trying a narrower one. Under
        // 1252 each of these characters takes one byte, so a name that fits under 936 fits there
        // too.
        if (bytes + Bytes936(c) > 259) break;
        bytes += Bytes936(c);
        name += c;
    }
    if (name.empty()) name = L"k";
    return name;
}

// Text content of a value: names, paths, references to environment
// variables, in any of the pools.
std::wstring RandomText(Rng& rng) {
    const int roll = Uniform(rng, 0, 99);
    // 70 percent of texts have up to 30 characters and may be empty, 25 percent have 31 to 300,
    // and the last 5 percent have 301 to 3000.
    const int length = roll < 70 ? Uniform(rng, 0, 30) : roll < 95 ? Uniform(rng, 31, 300) : Uniform(rng, 301, 3000);
    const Flavour flavour = RandomFlavour(rng);
    std::wstring text;
    for (int i = 0; i < length; ++i) {
        // Backslashes, percent signs and spaces are mixed into every flavour, at 3, 2 and 3
        // percent. This yields path-like pieces and unpaired percent signs even in purely CJK
        // text.
        const int kind = Uniform(rng, 0, 99);
        if (kind < 3)
            text += L'\\';
        else if (kind < 5)
            text += L'%';
        else if (kind < 8)
            text += L' ';
        else
            text += RandomChar(rng, flavour);
    }
    return text;
}

std::string RandomBytes(Rng& rng, int maximum) {
    // The count may be zero or odd, so the result need not be a whole number of UTF-16 units.
    std::string bytes(static_cast<std::size_t>(Uniform(rng, 0, maximum)), '\0');
    for (char& byte : bytes) byte = static_cast<char>(Uniform(rng, 0, 255));
    return bytes;
}

// A value that the program reads as text, in one of the shapes a hostile
// registry can give it.
Value TextValue(Rng& rng, std::wstring name, std::wstring_view text) {
    // REG_SZ with no bytes is the starting point. Each branch below changes only what its shape
    // needs, which is why the empty case has nothing to do.
    Value value{std::move(name), REG_SZ, {}};
    const int roll = Uniform(rng, 0, 99);
    if (roll < 50) {
        value.bytes = Utf16Bytes(text);
    } else if (roll < 62) {
        value.type = REG_EXPAND_SZ;
        value.bytes = Utf16Bytes(text);
    } else if (roll < 66) {
        // empty: no bytes at all
    } else if (roll < 69) {
        value.bytes = std::string(2, '\0');  // the terminator alone
    } else if (roll < 74) {
        // The NUL is added as a character of a counted string, so the text behind it is stored as
        // well. A reader that trusts the stored size sees both parts; one that stops at the NUL
        // sees only the first.
        value.bytes = Utf16Bytes(std::wstring(text) + L'\0' + L"after the NUL");
    } else if (roll < 79) {
        // The stored data ends with the last character, so a reader that relies on a terminator in
        // the data would run past it.
        value.bytes = Utf16Bytes(text, false);
    } else if (roll < 82) {
        // One extra byte leaves half a UTF-16 unit at the end: "abc" takes 6 bytes and is stored
        // as 7.
        value.bytes = Utf16Bytes(text, false) + 'Z';  // an odd byte count
    } else if (roll < 84) {
        // Taken as a terminated string this is empty, although the stored size says there is text.
        value.bytes = Utf16Bytes(L'\0' + std::wstring(text));
    } else {
        // Any other type; half the time with bytes that would read as the text.
        static constexpr DWORD kOtherTypes[] = {REG_NONE,
                                                REG_BINARY,
                                                REG_DWORD,
                                                REG_DWORD_BIG_ENDIAN,
                                                REG_LINK,
                                                REG_MULTI_SZ,
                                                REG_RESOURCE_LIST,
                                                REG_FULL_RESOURCE_DESCRIPTOR,
                                                REG_RESOURCE_REQUIREMENTS_LIST,
                                                REG_QWORD};
        // The upper bound of 9 is the last index of the ten types above and must change along with
        // that list.
        value.type = kOtherTypes[Uniform(rng, 0, 9)];
        value.bytes = Chance(rng, 0.5) ? Utf16Bytes(text) : RandomBytes(rng, 32);
    }
    return value;
}

// Up to 1 MB of text, sometimes with a NUL far inside, sometimes unterminated.
Value BigValue(Rng& rng, std::wstring name) {
    // The largest size is chosen to land exactly on the limit: 524287 characters and a terminator
    // are 524288 units, or 1048576 bytes.
    static constexpr int kSizes[] = {40000, 100000, 300000, 524287};
    const int length = kSizes[Uniform(rng, 0, 3)];
    std::wstring text;
    text.reserve(static_cast<std::size_t>(length));
    const Flavour flavour = Chance(rng, 0.5) ? Flavour::Ascii : Flavour::AsciiCjk;
    while (static_cast<int>(text.size()) < length) text += RandomChar(rng, flavour);
    // The lower bound of 33000 keeps the NUL far from the start, and it has to stay below the
    // smallest size of 40000 for the range to be valid.
    if (Chance(rng, 0.3)) text[static_cast<std::size_t>(Uniform(rng, 33000, length - 1))] = L'\0';
    Value value{std::move(name), Chance(rng, 0.7) ? static_cast<DWORD>(REG_SZ) : static_cast<DWORD>(REG_EXPAND_SZ), {}};
    value.bytes = Utf16Bytes(text, Chance(rng, 0.7));
    return value;
}

// Flips the case of ASCII letters only, because SameName folds nothing else. The result, such as
// "ShELl" for "shell", still names the same key.
std::wstring CaseVariant(Rng& rng, std::wstring name) {
    for (wchar_t& c : name) {
        if (c < 0x80 && std::iswalpha(c) && Chance(rng, 0.5))
            c = std::iswupper(c) ? std::towlower(c) : std::towupper(c);
    }
    return name;
}

// The form a name takes under code page 1252: CJK, Thai and Hangul become
// '?', ā becomes a.
std::wstring Form1252(std::wstring_view name) {
    std::wstring form;
    // ASCII and é pass unchanged, ā loses its accent and the rest turn into '?', so "ā文é" becomes
    // "a?é". Two different names can end up with the same form.
    for (wchar_t c : name) form += c < 0x80 || c == kLatin ? c : c == kBestFit ? L'a' : L'?';
    return form;
}

// Holds the state of one generation. Run moves the registry out at the end, so a generator serves
// for a single run. The raw pointers in its lists stay valid while the tree grows because each key
// is allocated separately and owned by its parent through a unique_ptr.
class Generator {
public:
    explicit Generator(std::uint32_t seed) : rng_(seed) { registry_.seed = seed; }

    Registry Run();

private:
    Key* NewChild(Key& parent, const std::function<std::wstring()>& makeName);
    void FillClass(Key& key);
    void FillShell(Key& shell);
    void FillVerb(Key& verb);
    void FillExtension(Key& extension);
    void AddManyVerbs();
    void PlaceBigValue();
    std::wstring VerbName();
    std::wstring PlainName(int length);

    // The single source of randomness, seeded once in the constructor.
    Rng rng_;
    Registry registry_;
    // Keys that extensions may name as their class. Twins, subkeys and junk keys are not entered
    // here, so an extension reaches them only by other routes.
    std::vector<Key*> classes_;
    // Keys whose values the program reads, for placing the big value.
    std::vector<Key*> readKeys_;
};

Key* Generator::NewChild(Key& parent, const std::function<std::wstring()>& makeName) {
    // A taken name must be refused here, since AddChild would hand back the existing key and the
    // caller would fill it a second time. When makeName gives the same name each time, as for the
    // 1252 twins, the retries change nothing and a collision ends in null. Callers have to accept
    // null and skip the key.
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::wstring name = makeName();
        if (!name.empty() && !parent.FindChild(name)) return &parent.AddChild(std::move(name));
    }
    return nullptr;
}

// Letters and digits only, so the name reads the same under both code pages.
std::wstring Generator::PlainName(int length) {
    std::wstring name;
    for (int i = 0; i < length; ++i) name += From(rng_, kAlnum);
    return name;
}

std::wstring Generator::VerbName() {
    static const std::vector<std::wstring> kVerbs = {L"open", L"edit",  L"print", L"printto", L"explore",
                                                     L"find", L"runas", L"Open2", L"&Play",   L"preview"};
    // Ten common names for up to a dozen verbs collide often; NewChild then simply asks again.
    // "Open2" and "&Play" are there for the digit and the ampersand.
    if (Chance(rng_, 0.6)) return Pick(rng_, kVerbs);
    return RandomName(rng_, L"", 255);
}

// Fills one verb with a caption, sometimes a MUIVerb value, and usually a command subkey. Each
// part is left out now and then, so a verb without a caption or without a command also occurs.
void Generator::FillVerb(Key& verb) {
    readKeys_.push_back(&verb);
    if (Chance(rng_, 0.6))
        verb.SetValue(TextValue(rng_, L"", Chance(rng_, 0.5) ? L"&Open with care" : RandomText(rng_)));
    if (Chance(rng_, 0.1)) verb.SetValue(TextValue(rng_, L"MUIVerb", RandomText(rng_)));
    if (Chance(rng_, 0.85)) {
        Key& command = verb.AddChild(Chance(rng_, 0.8) ? L"command" : CaseVariant(rng_, L"command"));
        readKeys_.push_back(&command);
        if (Chance(rng_, 0.95))
            command.SetValue(TextValue(rng_, L"", Chance(rng_, 0.5) ? L"\"%1\" /open" : RandomText(rng_)));
        if (Chance(rng_, 0.01)) {
            // A command line of 40,000 characters.
            std::wstring line = L"C:\\Program Files\\tool.exe ";
            while (line.size() < 40000) line += From(rng_, kAlnum);
            // SetValue replaces a value of the same name, so this takes the place of any default
            // value set just before.
            command.SetValue(Value{L"", REG_SZ, Utf16Bytes(line)});
        }
        command.locked = Chance(rng_, 0.03);
    }
    verb.locked = Chance(rng_, 0.03);
    // A class string that does not fit the enumeration ends the listing there.
    if (Chance(rng_, 0.01)) verb.keyClass = std::wstring(static_cast<std::size_t>(Uniform(rng_, 260, 400)), L'c');
}

void Generator::FillShell(Key& shell) {
    readKeys_.push_back(&shell);
    if (Chance(rng_, 0.5)) shell.SetValue(TextValue(rng_, L"", Chance(rng_, 0.5) ? L"open" : RandomText(rng_)));
    // Three quarters of the shells have 0 to 4 verbs and the others 5 to 12. A verb for which
    // NewChild finds no free name is dropped, so the final number may be lower.
    const int verbs = Chance(rng_, 0.75) ? Uniform(rng_, 0, 4) : Uniform(rng_, 5, 12);
    for (int i = 0; i < verbs; ++i)
        if (Key* verb = NewChild(shell, [&] { return VerbName(); })) FillVerb(*verb);
    // A verb whose name needs more than 259 bytes under code page 936.
    if (Chance(rng_, 0.03)) {
        // Repeats one CJK character: 130 of them need 260 bytes under 936, one more than fits, but
        // only 130 bytes as question marks under 1252. RandomName cannot produce this, because it
        // stops at 259 bytes.
        if (Key* verb = NewChild(shell, [&] {
                return std::wstring(static_cast<std::size_t>(Uniform(rng_, 130, 200)), From(rng_, kCjk));
            }))
            FillVerb(*verb);
    }
    shell.locked = Chance(rng_, 0.03);
}

// Gives a key what a class registration can have: a type name, an icon and a shell with verbs,
// each missing at times. It is also used on extensions, subkeys, twins and junk keys, and on a key
// that already has a default value it may replace that value.
void Generator::FillClass(Key& key) {
    readKeys_.push_back(&key);
    if (Chance(rng_, 0.75)) key.SetValue(TextValue(rng_, L"", Chance(rng_, 0.5) ? L"ABC 文档" : RandomText(rng_)));
    if (Chance(rng_, 0.7)) {
        Key& icon = key.AddChild(Chance(rng_, 0.9) ? L"DefaultIcon" : CaseVariant(rng_, L"DefaultIcon"));
        readKeys_.push_back(&icon);
        if (Chance(rng_, 0.9))
            icon.SetValue(
                TextValue(rng_, L"", Chance(rng_, 0.5) ? L"%SystemRoot%\\system32\\shell32.dll,3" : RandomText(rng_)));
        icon.locked = Chance(rng_, 0.04);
    }
    if (Chance(rng_, 0.75)) FillShell(key.AddChild(Chance(rng_, 0.85) ? L"shell" : CaseVariant(rng_, L"shell")));
    if (Chance(rng_, 0.05)) key.AddChild(L"shellex").AddChild(L"ContextMenuHandlers");
    key.locked = Chance(rng_, 0.03);
}

void Generator::FillExtension(Key& extension) {
    readKeys_.push_back(&extension);
    // The branches that pick a class also need classes_ to be non-empty. Without classes a roll
    // falls through to the next branch that fits: 10 ends at "nowhere" and 60 at no default value.
    const int roll = Uniform(rng_, 0, 99);
    bool ownRegistration = Chance(rng_, 0.15);
    if (roll < 38 && !classes_.empty()) {
        extension.SetValue(TextValue(rng_, L"", Pick(rng_, classes_)->name));
    } else if (roll < 44 && !classes_.empty()) {
        extension.SetValue(TextValue(rng_, L"", CaseVariant(rng_, Pick(rng_, classes_)->name)));
    } else if (roll < 50) {
        extension.SetValue(TextValue(rng_, L"", L"nowhere" + RandomName(rng_, L"", 8)));
    } else if (roll < 56) {
        // The extension names itself as its class, and in most of these cases it also gets a
        // registration of its own below.
        extension.SetValue(TextValue(rng_, L"", extension.name));
        ownRegistration = Chance(rng_, 0.8);
    } else if (roll < 66 && !classes_.empty()) {
        // A class name that goes down a path, in the spellings a path can take.
        Key& parent = *Pick(rng_, classes_);
        // The limit of 6 applies to the random part, so the subkey has at most 9 characters. When
        // no free name is found, the spellings point at "missing" instead.
        Key* sub = NewChild(parent, [&] { return L"sub" + RandomName(rng_, L"", 6); });
        if (sub) FillClass(*sub);
        const std::wstring base = parent.name;
        const std::wstring leaf = sub ? sub->name : L"missing";
        // Covers the plain path, a leading, a doubled and a trailing backslash, a subkey that does
        // not exist, and a backslash by itself.
        const std::vector<std::wstring> spellings = {base + L"\\" + leaf,   L"\\" + base + L"\\" + leaf,
                                                     base + L"\\\\" + leaf, base + L"\\" + leaf + L"\\",
                                                     base + L"\\missing",   L"\\"};
        extension.SetValue(TextValue(rng_, L"", Pick(rng_, spellings)));
    } else if (roll < 76) {
        // no default value at all
    } else if (roll < 82) {
        extension.SetValue(TextValue(rng_, L"", RandomText(rng_)));
    } else if (!classes_.empty()) {
        extension.SetValue(Value{L"", REG_SZ, Utf16Bytes(Pick(rng_, classes_)->name)});
    }

    if (Chance(rng_, 0.55)) {
        // SameName treats these three as one value name, so a reader has to find the value in any
        // of the spellings.
        static const std::vector<std::wstring> kNames = {L"content type", L"Content Type", L"CONTENT TYPE"};
        extension.SetValue(TextValue(rng_, Pick(rng_, kNames), Chance(rng_, 0.5) ? L"text/plain" : RandomText(rng_)));
    } else if (Chance(rng_, 0.1)) {
        // Near misses: a trailing space, no space, and an underscore in place of the space.
        // SameName matches none of them to "content type", so their text must not be taken for it.
        static const std::vector<std::wstring> kDecoys = {L"content type ", L"contenttype", L"Content_Type"};
        extension.SetValue(TextValue(rng_, Pick(rng_, kDecoys), L"decoy/type"));
    }
    for (int noise = Uniform(rng_, 0, 2); noise > 0; --noise)
        extension.SetValue(
            TextValue(rng_, Chance(rng_, 0.5) ? L"PerceivedType" : RandomName(rng_, L"", 20), RandomText(rng_)));
    // Runs after the extension's own values are set, so the type name drawn by FillClass can
    // replace the default value chosen above.
    if (ownRegistration) FillClass(extension);
    if (Chance(rng_, 0.2)) extension.AddChild(L"OpenWithProgids").SetValue(Value{L"x", REG_NONE, {}});
    // Assigned last, so this draw decides the lock even when FillClass has just drawn one for the
    // same key.
    extension.locked = Chance(rng_, 0.04);
}

// Adds one class with 1000 to 3000 verbs and an extension that points at it. The keys stay out of
// classes_ and readKeys_, so no other extension picks the class and no big value lands in it.
void Generator::AddManyVerbs() {
    Key* target = NewChild(registry_.root, [&] { return L"many" + RandomName(rng_, L"", 8); });
    if (!target) return;
    target->SetValue(Value{L"", REG_SZ, Utf16Bytes(L"Many verbs")});
    Key& shell = target->AddChild(L"shell");
    const int verbs = Uniform(rng_, 1000, 3000);
    for (int i = 0; i < verbs; ++i) {
        // Starting at 10000 gives every number five digits, so sorting the names as text also
        // sorts them by number.
        Key& verb = shell.AddChild(L"verb" + std::to_wstring(10000 + i));
        if (i % 2 == 0) verb.SetValue(Value{L"", REG_SZ, Utf16Bytes(L"Caption " + std::to_wstring(i))});
        verb.AddChild(L"command").SetValue(Value{L"", REG_SZ, Utf16Bytes(L"tool.exe /verb " + std::to_wstring(i))});
    }
    if (Key* extension = NewChild(registry_.root, [&] { return L".many" + RandomName(rng_, L"", 6); }))
        extension->SetValue(Value{L"", REG_SZ, Utf16Bytes(target->name)});
    ++registry_.manyVerbClasses;
}

// Replaces the default value of a key the program reads or, if the key has one, sometimes its
// content type. It runs as the last step so that nothing overwrites the value afterwards.
void Generator::PlaceBigValue() {
    if (readKeys_.empty()) return;
    Key& key = *Pick(rng_, readKeys_);
    key.SetValue(BigValue(rng_, key.FindValue(L"content type") && Chance(rng_, 0.3) ? L"content type" : L""));
    ++registry_.bigValues;
}

// Generates classes first, then extensions that refer to them, then junk keys and the rare
// extremes. A step whose name cannot be placed is skipped, so the counts drawn here are upper
// limits.
Registry Generator::Run() {
    Key& root = registry_.root;
    const int classCount = Uniform(rng_, 1, 10);
    for (int i = 0; i < classCount; ++i) {
        // Some plain registrations among the hostile ones, whose type names
        // the shell answers predictably.
        if (Chance(rng_, 0.3)) {
            // These keys are not entered in readKeys_, so PlaceBigValue cannot replace their type
            // names.
            if (Key* plain = NewChild(root, [&] { return L"cls" + PlainName(5); })) {
                plain->SetValue(Value{L"", REG_SZ, Utf16Bytes(L"Plain type " + PlainName(4))});
                classes_.push_back(plain);
                if (Key* extension = NewChild(root, [&] { return L"." + PlainName(4); }))
                    extension->SetValue(Value{L"", REG_SZ, Utf16Bytes(plain->name)});
            }
            continue;
        }
        Key* key = NewChild(
            root, [&] { return Chance(rng_, 0.6) ? L"cls" + RandomName(rng_, L"", 12) : RandomName(rng_, L"", 60); });
        if (!key) continue;
        FillClass(*key);
        classes_.push_back(key);
        // The twin that the name becomes under code page 1252, with a
        // registration of its own: the program finds it there.
        if (Form1252(key->name) != key->name && Chance(rng_, 0.4)) {
            // The wanted name is fixed, so if another key already has it no twin is made and that
            // key remains as it is.
            if (Key* twin = NewChild(root, [&] { return Form1252(key->name); })) FillClass(*twin);
        }
    }

    const int extensionCount = Uniform(rng_, 2, 24);
    for (int i = 0; i < extensionCount; ++i) {
        Key* key = NewChild(root, [&] {
            // Two percent of the extensions are a lone dot and one percent two dots. The others
            // are a dot with a random rest, 255 characters at most.
            const int roll = Uniform(rng_, 0, 99);
            if (roll < 2) return std::wstring(L".");
            if (roll < 3) return std::wstring(L"..");
            return RandomName(rng_, L".", 255);
        });
        if (!key) continue;
        FillExtension(*key);
        if (Form1252(key->name) != key->name && Chance(rng_, 0.3)) {
            if (Key* twin = NewChild(root, [&] { return Form1252(key->name); })) FillExtension(*twin);
        }
    }

    for (int junk = Uniform(rng_, 0, 4); junk > 0; --junk) {
        static const std::vector<std::wstring> kJunk = {L"*", L"CLSID", L"AppID", L"Interface", L"-x", L"?"};
        Key* key = NewChild(root, [&] { return Chance(rng_, 0.5) ? Pick(rng_, kJunk) : RandomName(rng_, L"", 30); });
        if (key && Chance(rng_, 0.5)) FillClass(*key);
    }

    // A name that needs more than 259 bytes under code page 936 ends the
    // scan there; under 1252 it is a row of question marks.
    if (Chance(rng_, 0.08)) {
        // At least 130 CJK characters after the dot make 261 bytes under 936, while the same name
        // takes 131 under 1252.
        if (Key* key = NewChild(root, [&] {
                return L"." + std::wstring(static_cast<std::size_t>(Uniform(rng_, 130, 200)), From(rng_, kCjk));
            }))
            FillExtension(*key);
    }
    // A class string that does not fit ends the scan under both code pages.
    if (Chance(rng_, 0.04) && !root.children.empty()) {
        Key& key =
            *root.children[static_cast<std::size_t>(Uniform(rng_, 0, static_cast<int>(root.children.size()) - 1))];
        key.keyClass = std::wstring(static_cast<std::size_t>(Uniform(rng_, 260, 400)), L'k');
    } else if (Chance(rng_, 0.1) && !root.children.empty()) {
        root.children.front()->keyClass = L"a short class string";
    }

    if (Chance(rng_, 0.03)) AddManyVerbs();
    if (Chance(rng_, 0.06)) PlaceBigValue();
    // The keys are held by unique_ptr and cannot be copied, so the member has to be moved out
    // explicitly.
    return std::move(registry_);
}

// ---- writing ----

void Check(LONG status, const char* what) {
    if (status != ERROR_SUCCESS) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(status));
}

// A key to be locked once the tree is complete. The path is relative to the fixture's root, and
// the depth decides the order of locking.
struct Lock {
    std::wstring path;
    std::size_t depth;
};

// Creates one key with its values and subkeys, then sorts the model's children into the registry's
// order. Locks are only collected here, because a key denied for reading could no longer be
// enumerated. The key is not const because its children are reordered.
void WriteKey(HKEY parent, Key& key, const std::wstring& path, std::size_t depth, std::vector<Lock>& locks) {
    HKEY handle = nullptr;
    DWORD disposition = 0;
    Check(RegCreateKeyExW(parent, key.name.c_str(), 0, key.keyClass.empty() ? nullptr : key.keyClass.data(), 0,
                          KEY_ALL_ACCESS, nullptr, &handle, &disposition),
          "creating a generated key");
    // Opening an existing key would mean that SameName and the registry disagree about which names
    // are equal, and the model would then hold two keys where the registry has one.
    if (disposition != REG_CREATED_NEW_KEY) {
        RegCloseKey(handle);
        throw std::logic_error("the generator made two keys of the same name");
    }
    for (const Value& value : key.values) {
        // The size passed is that of the stored bytes, so missing terminators and odd counts reach
        // the registry unchanged.
        Check(RegSetValueExW(handle, value.name.empty() ? nullptr : value.name.c_str(), 0, value.type,
                             reinterpret_cast<const BYTE*>(value.bytes.data()), static_cast<DWORD>(value.bytes.size())),
              "writing a generated value");
    }
    for (auto& child : key.children) WriteKey(handle, *child, path + L"\\" + child->name, depth + 1, locks);

    // The registry's own order of the subkeys is what an enumeration meets.
    std::vector<std::unique_ptr<Key>> ordered;
    for (DWORD index = 0;; ++index) {
        wchar_t name[512];
        // The call overwrites the length with that of the name found, so it has to be reset on
        // every pass. Key names have at most 255 characters, so the buffer is large enough.
        DWORD length = 512;
        if (RegEnumKeyExW(handle, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const std::wstring_view found(name, length);
        // Matched children are moved out and leave null pointers behind, hence the test for null.
        // The comparison is exact because the registry keeps the spelling a key was created with.
        const auto match =
            std::find_if(key.children.begin(), key.children.end(),
                         [&](const std::unique_ptr<Key>& child) { return child && child->name == found; });
        if (match == key.children.end()) throw std::logic_error("an enumerated key is not in the model");
        ordered.push_back(std::move(*match));
    }
    // The loop above ends at any error, not just at the end of the subkeys. This comparison turns
    // an enumeration that stopped early into a failure instead of losing keys from the model.
    if (ordered.size() != key.children.size()) throw std::logic_error("a modelled key is not in the registry");
    key.children = std::move(ordered);
    RegCloseKey(handle);
    if (key.locked) locks.push_back({path, depth});
}

// Asks for WRITE_DAC alone. The locked state still grants that right, so the same function can
// both lock a key and unlock it again.
void SetDacl(HKEY root, const std::wstring& path, const wchar_t* sddl) {
    HKEY key = nullptr;
    Check(RegOpenKeyExW(root, path.c_str(), 0, WRITE_DAC, &key), "opening a key to lock or unlock it");
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr);
    // The result is kept until the descriptor and the key are released and is checked only then,
    // so a failure here leaks neither.
    const LONG status = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    RegCloseKey(key);
    Check(status, "setting a key's access");
}

// Everyone may do anything but read.
constexpr wchar_t kLockedAccess[] = L"D:(D;;KR;;;WD)(A;;KA;;;WD)";
// Unlocking sets this list and does not restore the earlier one. In both lists WD stands for
// Everyone, KA for full and KR for read access. The locked list has its deny entry first because
// entries are evaluated in order. Neither list carries inheritance flags, so each affects one key
// only.
constexpr wchar_t kOpenAccess[] = L"D:(A;;KA;;;WD)";

}  // namespace

// Folds ASCII letters and compares other characters exactly. That is enough as long as the pools
// hold no two characters beyond ASCII that differ only in case; adding É beside é would break the
// match with the registry.
bool SameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x < 0x80) x = static_cast<wchar_t>(std::towupper(x));
        if (y < 0x80) y = static_cast<wchar_t>(std::towupper(y));
        if (x != y) return false;
    }
    return true;
}

Key* Key::FindChild(std::wstring_view childName) const {
    for (const auto& child : children)
        if (SameName(child->name, childName)) return child.get();
    return nullptr;
}

// The pointer refers into the values vector, so a later SetValue can invalidate it or change what
// it points at.
const Value* Key::FindValue(std::wstring_view valueName) const {
    for (const Value& value : values)
        if (SameName(value.name, valueName)) return &value;
    return nullptr;
}

// Returns the existing child, with its old spelling, if the name is taken. The reference survives
// later additions because the vector moves only the pointers, not the keys.
Key& Key::AddChild(std::wstring childName) {
    if (Key* existing = FindChild(childName)) return *existing;
    children.push_back(std::make_unique<Key>());
    children.back()->name = std::move(childName);
    return *children.back();
}

void Key::SetValue(Value value) {
    for (Value& existing : values) {
        if (SameName(existing.name, value.name)) {
            // Replaces the whole value, including the spelling of its name, but keeps its position
            // in the list.
            existing = std::move(value);
            return;
        }
    }
    values.push_back(std::move(value));
}

std::size_t Key::CountKeys() const {
    // Starts at one for the key itself, so a key without children counts as 1.
    std::size_t count = 1;
    for (const auto& child : children) count += child->CountKeys();
    return count;
}

std::string Utf16Bytes(std::wstring_view text, bool terminated) {
    // Copies by the length of the view, so NULs inside the text are kept. A wchar_t has two bytes
    // on Windows: "ab" gives 4 bytes, or 6 with the terminator.
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    if (terminated) bytes.append(sizeof(wchar_t), '\0');
    return bytes;
}

Registry Generate(std::uint32_t seed) { return Generator(seed).Run(); }

// Borrows the fixture's root handle and does not close it. The passed registry is changed: its
// children end up in enumeration order, so a model of the expected rows must be built afterwards.
WrittenRegistry::WrittenRegistry(ClassRootFixture& fixture, Registry& registry) : root_(fixture.root()) {
    std::vector<Lock> locks;
    Key& top = registry.root;
    for (auto& child : top.children) WriteKey(root_, *child, child->name, 1, locks);
    std::vector<std::unique_ptr<Key>> ordered;
    for (DWORD index = 0;; ++index) {
        wchar_t name[512];
        DWORD length = 512;
        if (RegEnumKeyExW(root_, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const std::wstring_view found(name, length);
        const auto match =
            std::find_if(top.children.begin(), top.children.end(),
                         [&](const std::unique_ptr<Key>& child) { return child && child->name == found; });
        if (match == top.children.end()) throw std::logic_error("an enumerated root key is not in the model");
        ordered.push_back(std::move(*match));
    }
    top.children = std::move(ordered);

    // Deepest first, so that every lock is set through readable parents.
    std::sort(locks.begin(), locks.end(), [](const Lock& a, const Lock& b) { return a.depth > b.depth; });
    for (const Lock& lock : locks) {
        SetDacl(root_, lock.path, kLockedAccess);
        // Recorded only after the lock has been set, so the destructor unlocks just the keys that
        // were really locked.
        lockedPaths_.push_back(lock.path);
    }
}

WrittenRegistry::~WrittenRegistry() {
    // Goes backwards through the locking order, so the keys nearest the root become readable
    // before those below them.
    for (auto path = lockedPaths_.rbegin(); path != lockedPaths_.rend(); ++path) {
        // An exception leaving a destructor would end the process. Catching it inside the loop
        // also lets the remaining keys be unlocked.
        try {
            SetDacl(root_, *path, kOpenAccess);
        } catch (const std::exception&) {
            // The fixture's cleanup reports what it cannot delete.
        }
    }
}

}  // namespace hostile
