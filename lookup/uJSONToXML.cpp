/*
 * Converts JSON to XML in one pass of the nlohmann SAX parser, without building a document tree.
 * The parser's callbacks append to one growing string, while a stack of frames records which
 * object or array encloses the current value and so which tags it needs. JSONToXML hands UTF-8
 * bytes to JSONBytesToXML, which runs the parser and wraps the text in the declaration and the
 * Data element. String values and XMLEscape share one escaping routine.
 */
#include "lookup/uJSONToXML.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

constexpr char XMLDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// The parameter has to be unsigned: as a signed char the UTF-8 byte 0xC3 would be -61, fall below
// 32 and be dropped.
bool IsDroppedControl(unsigned char C)
{
    return C < 32 && C != '\t' && C != '\n' && C != '\r';
}

// Works on UTF-8 bytes: every character that is dropped or escaped is a single byte there.
void AppendEscaped(std::string &Out, const std::string &Text)
{
    for (const char c : Text) {
        switch (c) {
        case '&': Out += "&amp;"; break;
        case '<': Out += "&lt;"; break;
        case '>': Out += "&gt;"; break;
        case '"': Out += "&quot;"; break;
        default:
            if (!IsDroppedControl(static_cast<unsigned char>(c)))
                Out += c;
        }
    }
}

// The lexer writes the C locale's decimal point into a float's text; a number holds nothing
// but digits, signs, exponent letters and that point, so anything else is the point.
std::string WithDotDecimalPoint(std::string Number)
{
    // Where the locale's point is a comma, 1,5e-3 becomes 1.5e-3.
    for (char &c : Number) {
        const bool numeric = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!numeric)
            c = '.';
    }
    return Number;
}

// Writes the XML while the parser reports the JSON in document order, so member order and
// duplicate names survive and big numbers never pass through a double.
class TJSONToXMLWriter : public nlohmann::json_sax<json>
{
public:
    std::string Out;
    bool Failed = false;

    bool null() override { return Scalar({}); }
    bool boolean(bool) override { return Scalar({}); }
    // Integers with a minus sign arrive here, others in number_unsigned; one too big for 64 bits
    // comes as number_float, whose text keeps its digits.
    bool number_integer(number_integer_t Value) override { return Scalar(std::to_string(Value)); }
    bool number_unsigned(number_unsigned_t Value) override { return Scalar(std::to_string(Value)); }
    bool number_float(number_float_t, const string_t &Text) override
    {
        return Scalar(WithDotDecimalPoint(Text));
    }
    bool string(string_t &Value) override
    {
        BeginValue();
        AppendEscaped(Out, Value);
        EndValue();
        return true;
    }
    bool binary(binary_t &) override { return Scalar({}); }

    bool start_object(std::size_t) override { return StartContainer(false); }
    bool key(string_t &Name) override
    {
        // Kept for EndValue, since whole nested containers may be written before this member
        // closes.
        FFrames.back().Key = Name;
        Out += '<';
        Out += Name;
        Out += '>';
        return true;
    }
    bool end_object() override { return EndContainer(); }
    bool start_array(std::size_t) override { return StartContainer(true); }
    bool end_array() override { return EndContainer(); }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        Failed = true;
        return false;
    }

private:
    struct TFrame
    {
        bool IsArray = false;
        std::size_t Index = 0;
        std::string Key;
    };
    std::vector<TFrame> FFrames;

    void BeginValue()
    {
        // Members got their opening tag from key(), and the top-level value has none.
        if (!FFrames.empty() && FFrames.back().IsArray)
            Out += "<Array" + std::to_string(FFrames.back().Index) + '>';
    }
    void EndValue()
    {
        if (FFrames.empty())
            return;
        TFrame &frame = FFrames.back();
        // The number moves on only after the closing tag, so both tags of an item agree: [7,8]
        // gives Array0 and Array1.
        if (frame.IsArray)
            Out += "</Array" + std::to_string(frame.Index++) + '>';
        else
            Out += "</" + frame.Key + '>';
    }
    bool Scalar(const std::string &Text)
    {
        BeginValue();
        Out += Text;
        EndValue();
        return true;
    }
    bool StartContainer(bool IsArray)
    {
        BeginValue();
        FFrames.push_back({IsArray, 0, {}});
        return true;
    }
    bool EndContainer()
    {
        // Popped first, because the closing tag belongs to the parent's frame, just as
        // StartContainer writes the opening tag before it pushes.
        FFrames.pop_back();
        EndValue();
        return true;
    }
};

} // namespace

QString XMLEscape(const QString &Text)
{
    std::string escaped;
    AppendEscaped(escaped, Text.toStdString());
    return QString::fromStdString(escaped);
}

QString JSONBytesToXML(const QByteArray &JSONUtf8)
{
    try {
        TJSONToXMLWriter writer;
        json::sax_parse(JSONUtf8.cbegin(), JSONUtf8.cend(), &writer);
        // After a parse error Out may hold unclosed elements, so it is dropped as a whole.
        const std::string value = writer.Failed ? std::string() : writer.Out;
        return QString::fromStdString(XMLDeclaration + ("<Data>" + value + "</Data>"));
    } catch (const std::exception &) {
        return {};
    }
}

QString JSONToXML(const QString &JSONText)
{
    return JSONBytesToXML(JSONText.toUtf8());
}
