// Reading an export back, as a stream of parser events into the records
// directly: no document tree is built, so a 200 MB export takes about what
// its records take. The field tables say where each member goes.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "export/export_fields.h"
#include "export/export_json.h"
#include "export/files.h"
#include "export/utf8.h"
#include "export/utf8_stream.h"
#include "export/version1_problems.h"

namespace exports {
namespace {

using Json = nlohmann::json;

// The object or array of the export the reader is inside.
enum class Place {
    Document,
    Extensions,
    Protocols,
    Record,
    Effective,
    Verbs,
    Verb,
    Problems,
    Problem,
    Handlers,
    Handler,
    Applications,
    Application,
    Claims,
    Claim,
    Skipped
};

bool IsArray(Place place) {
    return place == Place::Extensions || place == Place::Protocols || place == Place::Verbs ||
           place == Place::Problems || place == Place::Handlers || place == Place::Applications ||
           place == Place::Claims;
}

struct Frame {
    explicit Frame(Place where) : place(where) {}
    Place place;
    std::string key;          // in an object: the member being read
    std::size_t element = 0;  // in an array: the index of the element being read
    std::size_t count = 0;    // in an array: how many elements have begun
    std::size_t depth = 0;    // in a skipped value: how deep inside it the reader is
    bool keySeen = false;     // in an object: whether its required member was there
};

// A fault in the export's shape: the field by its JSON pointer.
struct ShapeFault {
    std::string pointer;
    std::wstring message;
};

// A fault in the JSON text itself, as the parser reports it.
struct SyntaxFault {
    std::size_t position = 0;  // bytes read, the faulty one included
    std::string token;
    int id = 0;
};

enum class ValueType { Null, Boolean, Integer, Float, String, Object, Array };

// What the value at the reader's place must be, and where it goes.
struct Slot {
    enum class Kind { Ignored, Text, Format, Version, MinorVersion, Container, Problem } kind = Kind::Ignored;
    std::wstring* text = nullptr;
    bool required = false;
    Place opens = Place::Skipped;  // for a container: what it is
};

constexpr int kNumberOutOfRange = 406;  // nlohmann-json's id for a number no double holds

class ExportEvents {
public:
    // nlohmann-json's SAX interface.
    bool null() { return Scalar(ValueType::Null); }
    bool boolean(bool) { return Scalar(ValueType::Boolean); }
    bool number_integer(std::int64_t value) { return Integer(static_cast<double>(value), std::to_string(value)); }
    bool number_unsigned(std::uint64_t value) { return Integer(static_cast<double>(value), std::to_string(value)); }
    bool number_float(double, const std::string&) { return Scalar(ValueType::Float); }
    bool string(std::string& value) { return Scalar(ValueType::String, &value); }
    bool binary(Json::binary_t&) { return Scalar(ValueType::Null); }
    bool start_object(std::size_t) { return Begin(ValueType::Object); }
    bool start_array(std::size_t) { return Begin(ValueType::Array); }
    bool end_object() { return End(); }
    bool end_array() { return End(); }
    bool key(std::string& name) {
        frames_.back().key = name;
        return true;
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& fault) {
        syntax_ = SyntaxFault{position, token, fault.id};
        return false;
    }

    const std::optional<ShapeFault>& shapeFault() const { return shape_; }
    const std::optional<SyntaxFault>& syntaxFault() const { return syntax_; }
    ExportDocument& document() { return document_; }

private:
    // The records of the array being read: extensions' or schemes'.
    std::vector<ExportRecord>& records() { return readingProtocols_ ? document_.protocols : document_.records; }
    ExportRecord& record() { return records().back(); }

    template <typename Object, std::size_t Count>
    Slot TextSlot(Object& object, const TextField<Object> (&fields)[Count]) {
        const TextField<Object>* field = FindField(fields, frames_.back().key);
        if (field == nullptr) return {};
        return {Slot::Kind::Text, &(object.*field->member), field->required};
    }

    static Slot Container(Place place) { return {Slot::Kind::Container, nullptr, false, place}; }

    Slot SlotHere() {
        if (frames_.empty()) return Container(Place::Document);
        const std::string& key = frames_.back().key;
        switch (frames_.back().place) {
            case Place::Document:
                if (key == "format") return {Slot::Kind::Format};
                if (key == "version") return {Slot::Kind::Version};
                if (key == "minorVersion") return {Slot::Kind::MinorVersion};
                if (key == "extensions") return Container(Place::Extensions);
                if (key == kProtocolsName) return Container(Place::Protocols);
                if (key == kApplicationsName) return Container(Place::Applications);
                return TextSlot(document_.header, kHeaderFields);
            case Place::Extensions:
            case Place::Protocols:
                return Container(Place::Record);
            case Place::Record:
                if (key == kVerbsName) return Container(Place::Verbs);
                if (key == kEffectiveName) return Container(Place::Effective);
                if (key == kProblemsName) return Container(Place::Problems);
                if (key == kHandlersName) return Container(Place::Handlers);
                return readingProtocols_ ? TextSlot(record(), kProtocolRecordFields)
                                         : TextSlot(record(), kRecordFields);
            case Place::Effective:
                return TextSlot(record().effective, kEffectiveFields);
            case Place::Verbs:
                return Container(Place::Verb);
            case Place::Verb:
                return TextSlot(record().verbs.back(), kVerbFields);
            case Place::Problems:
                return {Slot::Kind::Problem};
            case Place::Problem:
                return TextSlot(record().problems.back(), kProblemFields);
            case Place::Handlers:
                return Container(Place::Handler);
            case Place::Handler:
                return TextSlot(record().handlers.back(), kHandlerFields);
            case Place::Applications:
                return Container(Place::Application);
            case Place::Application:
                if (key == kClaimsName) return Container(Place::Claims);
                return TextSlot(document_.applications.back(), kApplicationFields);
            case Place::Claims:
                return Container(Place::Claim);
            case Place::Claim:
                return TextSlot(document_.applications.back().types.back(), kClaimFields);
            case Place::Skipped:
                break;
        }
        return {};
    }

    // The JSON pointer of the value being read, or of the object being
    // closed.
    std::string Pointer(bool ofTheValue) const {
        std::string pointer;
        const std::size_t count = ofTheValue ? frames_.size() : frames_.size() - 1;
        for (std::size_t index = 0; index < count; ++index) {
            const Frame& frame = frames_[index];
            pointer += "/" + (IsArray(frame.place) ? std::to_string(frame.element) : frame.key);
        }
        return pointer;
    }

    bool Fail(std::string pointer, std::wstring message) {
        shape_ = ShapeFault{std::move(pointer), std::move(message)};
        return false;
    }

    static const wchar_t* Expected(const Slot& slot) {
        if (slot.kind == Slot::Kind::Text) return L"应为字符串";
        if (slot.kind == Slot::Kind::Problem) return L"应为对象或字符串";
        return IsArray(slot.opens) ? L"应为数组" : L"应为对象";
    }

    // A value begins: in an array, it is the next element.
    bool InSkipped() const { return !frames_.empty() && frames_.back().place == Place::Skipped; }
    void NextElement() {
        if (frames_.empty()) return;
        Frame& frame = frames_.back();
        if (IsArray(frame.place)) frame.element = frame.count++;
    }

    bool Integer(double value, std::string digits) { return Scalar(ValueType::Integer, &digits, value); }

    bool Scalar(ValueType type, std::string* text = nullptr, double number = 0) {
        if (InSkipped()) return true;
        NextElement();
        const Slot slot = SlotHere();
        switch (slot.kind) {
            case Slot::Kind::Ignored:
                return true;
            case Slot::Kind::Text:
                if (type != ValueType::String) return Fail(Pointer(true), Expected(slot));
                *slot.text = FromUtf8(*text);
                if (slot.required) frames_.back().keySeen = true;
                return true;
            case Slot::Kind::Format:
                if (type != ValueType::String || *text != kExportFormat)
                    return Fail("/format",
                                L"不是 Brisvane 的导出文件（应为 \"brisvane-export\"" +
                                    (type == ValueType::String ? L"，实为 \"" + Excerpt(*text) + L"\"" : L"") + L"）");
                formatSeen_ = true;
                return true;
            case Slot::Kind::Version:
                if (type != ValueType::Integer) return Fail(Pointer(true), L"应为整数");
                return Version(number, FromUtf8(*text));
            case Slot::Kind::MinorVersion:
                // Any minor version of a known version reads: it only adds fields.
                if (type != ValueType::Integer) return Fail(Pointer(true), L"应为整数");
                declared_.minorVersion = number > 1.0e6 ? 1000000 : static_cast<int>(number);
                return true;
            case Slot::Kind::Problem:
                if (type != ValueType::String) return Fail(Pointer(true), Expected(slot));
                record().problems.push_back(ProblemFromVersion1(FromUtf8(*text)));
                return true;
            case Slot::Kind::Container:
                return Fail(Pointer(true), Expected(slot));
        }
        return true;
    }

    bool Version(double version, const std::wstring& shown) {
        if (version > kExportVersion)
            return Fail("/version", L"版本 " + shown + L" 比本程序新（本程序读取版本 " +
                                        std::to_wstring(kOldestExportVersion) + L" 到 " +
                                        std::to_wstring(kExportVersion) + L"），请使用新版的 Brisvane");
        if (version < kOldestExportVersion) return Fail("/version", L"不支持的版本 " + shown);
        versionSeen_ = true;
        declared_.version = static_cast<int>(version);
        return true;
    }

    bool Begin(ValueType type) {
        if (InSkipped()) {
            ++frames_.back().depth;
            return true;
        }
        NextElement();
        const Slot slot = SlotHere();
        if (slot.kind == Slot::Kind::Ignored) {
            frames_.emplace_back(Place::Skipped);
            return true;
        }
        Place place = slot.opens;
        if (slot.kind == Slot::Kind::Problem && type == ValueType::Object) place = Place::Problem;
        const bool fits = (slot.kind == Slot::Kind::Container || slot.kind == Slot::Kind::Problem) &&
                          IsArray(place) == (type == ValueType::Array);
        if (!fits) return Fail(Pointer(true), Expected(slot));
        if (place == Place::Extensions || place == Place::Protocols) readingProtocols_ = place == Place::Protocols;
        if (place == Place::Record) records().emplace_back();
        if (place == Place::Verb) record().verbs.emplace_back();
        if (place == Place::Problem) record().problems.emplace_back();
        if (place == Place::Handler) record().handlers.emplace_back();
        if (place == Place::Application) document_.applications.emplace_back();
        if (place == Place::Claim) document_.applications.back().types.emplace_back();
        if (place == Place::Extensions) extensionsSeen_ = true;
        frames_.emplace_back(place);
        return true;
    }

    template <typename Object, std::size_t Count>
    bool HasRequired(const TextField<Object> (&fields)[Count]) {
        if (frames_.back().keySeen) return true;
        for (const TextField<Object>& field : fields)
            if (field.required) return Fail(Pointer(false), L"缺少字段 \"" + FromUtf8(field.name) + L"\"");
        return true;
    }

    bool End() {
        Frame& frame = frames_.back();
        if (frame.place == Place::Skipped && frame.depth > 0) {
            --frame.depth;
            return true;
        }
        bool complete = true;
        if (frame.place == Place::Record)
            complete = readingProtocols_ ? HasRequired(kProtocolRecordFields) : HasRequired(kRecordFields);
        if (frame.place == Place::Verb) complete = HasRequired(kVerbFields);
        if (frame.place == Place::Problem) complete = HasRequired(kProblemFields);
        if (frame.place == Place::Handler) complete = HasRequired(kHandlerFields);
        if (frame.place == Place::Application) complete = HasRequired(kApplicationFields);
        if (frame.place == Place::Claim) complete = HasRequired(kClaimFields);
        if (frame.place == Place::Document) complete = DocumentComplete();
        frames_.pop_back();
        return complete;
    }

    bool DocumentComplete() {
        for (const auto& [seen, name] : {std::pair{formatSeen_, L"format"}, std::pair{versionSeen_, L"version"},
                                         std::pair{extensionsSeen_, L"extensions"}})
            if (!seen) return Fail("", L"缺少字段 \"" + std::wstring(name) + L"\"");
        document_.declared = declared_;
        return true;
    }

    ExportDocument document_;
    DeclaredVersion declared_;
    std::vector<Frame> frames_;
    bool formatSeen_ = false, versionSeen_ = false, extensionsSeen_ = false;
    bool readingProtocols_ = false;
    std::optional<ShapeFault> shape_;
    std::optional<SyntaxFault> syntax_;
};

InputError SyntaxError(const SyntaxFault& fault, const Utf8Stream& text) {
    InputError error;
    // The parser counts the faulty byte among those read.
    const std::size_t offset = fault.position > 0 ? fault.position - 1 : 0;
    text.Locate(offset, error.line, error.column);
    if (fault.id == kNumberOutOfRange) {
        // The parser stops after the number's last digit: the column goes
        // back to where the number begins, on the same line.
        if (error.column > 0) error.column -= static_cast<int>(fault.token.size()) - 1;
        error.message = L"数字超出范围：" + Excerpt(fault.token);
    } else {
        error.message = L"JSON 格式错误";
        if (!fault.token.empty()) error.message += L"（读到 \"" + Excerpt(fault.token) + L"\"）";
    }
    return error;
}

}  // namespace

std::optional<ExportDocument> ReadJsonExport(ByteReader& source, InputError& error) {
    Utf8Stream text(source);
    ExportEvents events;
    if (Json::sax_parse(text.begin(), text.end(), &events)) return std::move(events.document());
    if (events.syntaxFault()) {
        error = SyntaxError(*events.syntaxFault(), text);
    } else if (events.shapeFault()) {
        const ShapeFault& fault = *events.shapeFault();
        error = {(fault.pointer.empty() ? L"顶层" : FromUtf8(fault.pointer)) + L"：" + fault.message, 0, 0};
    }
    return std::nullopt;
}

ExportFileReading ReadExportFile(const std::wstring& path) {
    ExportFileReading reading;
    FileReader file;
    if (!file.Open(path, reading.fileFault)) return reading;
    reading.document = ReadJsonExport(file, reading.malformed);
    // A read that failed half-way leaves the parser a cut text: the file's fault, not the text's.
    if (!file.failure().empty()) {
        reading.fileFault = file.failure();
        reading.document.reset();
    }
    return reading;
}

}  // namespace exports
