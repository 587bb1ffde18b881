/*
 * Parses a subset of IDL into a tlb::Library: one library block with uuid, version, optional lcid
 * and helpstring, holding interfaces derived from IDispatch and coclasses that list them. Lexer
 * turns the source into identifier, number, text and symbol tokens with line and column. Parser
 * keeps one token of lookahead in current_, reads the grammar by recursive descent, and throws an
 * IdlError formatted "file:line:column: error: message" at the first error. Interface names inside
 * classes are kept as tokens and resolved only after all types are read, so a class may name an
 * interface declared later. CheckLibrary then validates the whole library.
 */
#include "IdlParser.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

using namespace com::tlb;

namespace {

// End is the token returned at the end of the source, and every later Next returns it again.
enum class TokenKind { Identifier, Number, Text, Symbol, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text; // an identifier, a number as written, a text's content, a symbol
    int line = 0;
    int column = 0;
};

class Lexer {
public:
    // fileName is held by reference and must outlive the lexer and any copy of it.
    Lexer(std::string_view source, const std::string& fileName) : source_(source), fileName_(fileName)
    {
        if (source_.starts_with("\xEF\xBB\xBF")) // a byte order mark
            pos_ = 3;
    }

    Token Next()
    {
        skipSpace();
        Token token;
        token.line = line_;
        token.column = column_;
        if (pos_ >= source_.size())
            return token;
        const char c = source_[pos_];
        if (isLetter(c)) {
            token.kind = TokenKind::Identifier;
            while (pos_ < source_.size() && (isLetter(source_[pos_]) || isDigit(source_[pos_])))
                token.text += advance();
        } else if (isDigit(c) || (c == '-' && pos_ + 1 < source_.size() && isDigit(source_[pos_ + 1]))) {
            token.kind = TokenKind::Number;
            token.text += advance();
            while (pos_ < source_.size() && (isLetter(source_[pos_]) || isDigit(source_[pos_])))
                token.text += advance();
        } else if (c == '"') {
            token.kind = TokenKind::Text;
            token.text = readText();
        } else {
            // Every other character is a symbol of its own, so "::" would be two ':' tokens.
            token.kind = TokenKind::Symbol;
            token.text = advance();
        }
        return token;
    }

    // The characters up to the next ")", for the GUID of uuid(...).
    Token RawUntilParenthesis()
    {
        skipSpace();
        // Leading space and comments are skipped first. Reading stops at ')' or at a newline, and
        // trailing spaces and tabs are dropped. For example, "( 0123…ef )" gives the text without
        // padding, and the ')' is left for the parser's next token.
        Token token{TokenKind::Text, {}, line_, column_};
        while (pos_ < source_.size() && source_[pos_] != ')' && source_[pos_] != '\n')
            token.text += advance();
        while (!token.text.empty() && (token.text.back() == ' ' || token.text.back() == '\t'))
            token.text.pop_back();
        return token;
    }

    [[noreturn]] void Fail(int line, int column, const std::string& message) const
    {
        throw IdlError(fileName_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error: " + message);
    }

private:
    static bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Every character passes through here so line and column stay right. A newline starts the next
    // line at column 1.
    char advance()
    {
        const char c = source_[pos_++];
        if (c == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        return c;
    }

    void skipSpace()
    {
        while (pos_ < source_.size()) {
            const char c = source_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                advance();
            } else if (source_.substr(pos_, 2) == "//") {
                while (pos_ < source_.size() && source_[pos_] != '\n')
                    advance();
            } else if (source_.substr(pos_, 2) == "/*") {
                const int line = line_;
                const int column = column_;
                const auto end = source_.find("*/", pos_ + 2);
                // An unclosed block comment is reported at its start, not at the end of the file.
                if (end == std::string_view::npos)
                    Fail(line, column, "the comment is not closed");
                while (pos_ < end + 2)
                    advance();
            } else {
                return;
            }
        }
    }

    std::string readText()
    {
        const int line = line_;
        const int column = column_;
        advance(); // the opening quote
        std::string text;
        while (true) {
            // A text must close on its own line; a raw newline inside it is an error.
            if (pos_ >= source_.size() || source_[pos_] == '\n')
                Fail(line, column, "the text is not closed");
            const char c = advance();
            if (c == '"')
                return text;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (pos_ >= source_.size())
                Fail(line, column, "the text is not closed");
            const char escaped = advance();
            switch (escaped) {
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case '\\':
            case '"':
                text += escaped;
                break;
            default:
                // column_ - 2 points back at the backslash, since both it and the escaped
                // character have been consumed.
                Fail(line_, column_ - 2, std::string("unknown escape \\") + escaped);
            }
        }
    }

    std::string_view source_;
    const std::string& fileName_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
};

// One attribute as written: its name, and its argument when it has one.
struct Attribute {
    Token name;
    std::optional<Token> argument;
    std::optional<Token> minorVersion; // version(major.minor)
};

class Parser {
public:
    // The constructor reads the first token, so current_ is always the next unconsumed token and
    // the lexer sits just past it.
    Parser(std::string_view source, const std::string& fileName) : lexer_(source, fileName), fileName_(fileName)
    {
        next();
    }

    Library Parse()
    {
        Library library;
        auto attributes = attributeList("the library", {"uuid", "version", "lcid", "helpstring"});
        // The line recorded is that of the 'library' keyword, read after the attribute list.
        library.line = current_.line;
        keyword("library");
        library.name = identifier("the library's name");
        // required reports a missing attribute at current_, which here is the library's name
        // token.
        library.libid = guidOf(required(attributes, "uuid", "the library"));
        const Attribute& version = required(attributes, "version", "the library");
        library.major = wordOf(*version.argument);
        // A version attribute always has both parts because argumentOf demands the '.' and the
        // minor number.
        library.minor = wordOf(*version.minorVersion);
        if (attributes.contains("lcid"))
            library.lcid = static_cast<LCID>(numberOf(*attributes.at("lcid").argument, 0, 0xFFFFFFFF));
        library.help = helpOf(attributes);
        symbol("{");
        // Holds one entry per type in the same order as library.types, empty for interfaces.
        // resolveClassInterfaces relies on index i of both meaning the same type.
        std::vector<std::vector<std::pair<Token, INT>>> classInterfaces;
        while (!isSymbol("}")) {
            TypeDescription type;
            // An attribute list alone cannot tell an interface from a class, so the keyword after
            // its closing ']' decides. Everything that is not an interface is parsed as a class,
            // which reports any other keyword.
            if (isKeyword("interface") || (isSymbol("[") && peekIsInterface())) {
                type = interfaceDescription();
                classInterfaces.emplace_back();
            } else {
                classInterfaces.push_back({});
                type = classDescription(classInterfaces.back());
            }
            library.types.push_back(std::move(type));
        }
        symbol("}");
        optionalSymbol(";");
        // After the closing brace and its optional ';', anything left is an error.
        if (current_.kind != TokenKind::End)
            fail(current_, "nothing may follow the library");
        resolveClassInterfaces(library, classInterfaces);
        if (const auto problem = CheckLibrary(library))
            throw IdlError(fileName_ + ":" + std::to_string(problem->line) + ": error: " + problem->message);
        return library;
    }

private:
    using Attributes = std::map<std::string, Attribute>;

    void next() { current_ = lexer_.Next(); }

    [[noreturn]] void fail(const Token& at, const std::string& message) const
    {
        lexer_.Fail(at.line, at.column, message);
    }

    static std::string describe(const Token& token)
    {
        switch (token.kind) {
        case TokenKind::End:
            return "the end of the file";
        case TokenKind::Text:
            return "a text";
        default:
            return "'" + token.text + "'";
        }
    }

    bool isSymbol(std::string_view text) const { return current_.kind == TokenKind::Symbol && current_.text == text; }
    bool isKeyword(std::string_view text) const
    {
        return current_.kind == TokenKind::Identifier && current_.text == text;
    }

    void symbol(std::string_view text)
    {
        if (!isSymbol(text))
            fail(current_, "expected '" + std::string(text) + "', found " + describe(current_));
        next();
    }

    void optionalSymbol(std::string_view text)
    {
        if (isSymbol(text))
            next();
    }

    void keyword(std::string_view text)
    {
        if (!isKeyword(text))
            fail(current_, "expected '" + std::string(text) + "', found " + describe(current_));
        next();
    }

    std::string identifier(const std::string& what)
    {
        if (current_.kind != TokenKind::Identifier)
            fail(current_, "expected " + what + ", found " + describe(current_));
        std::string name = current_.text;
        next();
        return name;
    }

    // Whether the attribute list at "[" belongs to an interface (not a class):
    // decided by the keyword after it, read on a copy of the lexer.
    bool peekIsInterface() const
    {
        // The copy starts just past the current '[', hence depth 1. Text tokens are never symbols,
        // so brackets inside a helpstring do not affect the count.
        Lexer ahead = lexer_;
        int depth = 1;
        Token token = ahead.Next();
        while (token.kind != TokenKind::End && depth > 0) {
            if (token.kind == TokenKind::Symbol && token.text == "[")
                ++depth;
            else if (token.kind == TokenKind::Symbol && token.text == "]")
                --depth;
            token = ahead.Next();
        }
        return token.kind == TokenKind::Identifier && token.text == "interface";
    }

    Attributes attributeList(const std::string& what, const std::set<std::string>& allowed)
    {
        Attributes attributes;
        // With no '[' the list is empty and nothing is consumed. An empty "[]" fails because an
        // attribute name is expected.
        if (!isSymbol("["))
            return attributes;
        next();
        while (true) {
            Attribute attribute;
            attribute.name = current_;
            const std::string name = identifier("an attribute");
            // Unknown and repeated attributes are reported at the attribute's own name.
            if (!allowed.contains(name))
                fail(attribute.name, "'" + name + "' is no attribute of " + what);
            if (attributes.contains(name))
                fail(attribute.name, "the attribute '" + name + "' is given twice");
            argumentOf(attribute);
            attributes.emplace(name, std::move(attribute));
            if (isSymbol("]"))
                break;
            symbol(",");
        }
        next();
        return attributes;
    }

    void argumentOf(Attribute& attribute)
    {
        const std::string& name = attribute.name.text;
        // Only these five attributes take a parenthesized value. A flag such as dual written with
        // parentheses fails later, when ',' or ']' is expected.
        const bool takesArgument =
            name == "uuid" || name == "version" || name == "lcid" || name == "id" || name == "helpstring";
        if (!takesArgument)
            return;
        if (!isSymbol("("))
            fail(current_, "the attribute '" + name + "' needs its value in parentheses");
        if (name == "uuid") {
            // current_ is the '(' and the lexer is just past it, so the GUID is read raw from
            // there. next() then loads the ')' that symbol(")") below consumes.
            attribute.argument = lexer_.RawUntilParenthesis();
            next();
        } else {
            next();
            attribute.argument = current_;
            // helpstring needs a text and every other argument a number. For version, the number
            // is the major part and the minor part follows a '.'.
            const TokenKind wanted = name == "helpstring" ? TokenKind::Text : TokenKind::Number;
            if (current_.kind != wanted)
                fail(current_,
                     "the attribute '" + name + "' needs " + (wanted == TokenKind::Text ? "a text" : "a number") +
                         ", found " + describe(current_));
            next();
            if (name == "version") {
                symbol(".");
                attribute.minorVersion = current_;
                if (current_.kind != TokenKind::Number)
                    fail(current_, "a version is major.minor, found " + describe(current_));
                next();
            }
        }
        symbol(")");
    }

    const Attribute& required(const Attributes& attributes, const std::string& name, const std::string& what) const
    {
        const auto found = attributes.find(name);
        if (found == attributes.end())
            fail(current_, what + " needs the attribute '" + name + "'");
        return found->second;
    }

    std::string helpOf(const Attributes& attributes) const
    {
        const auto found = attributes.find("helpstring");
        return found == attributes.end() ? std::string() : found->second.argument->text;
    }

    GUID guidOf(const Attribute& attribute) const
    {
        const std::string& text = attribute.argument->text;
        // The text must be exactly 36 characters and is wrapped in braces for ParseGuid. Any other
        // length fails without parsing.
        const auto guid = text.size() == 36 ? com::ParseGuid("{" + text + "}") : std::nullopt;
        if (!guid)
            fail(*attribute.argument, "'" + text + "' is no GUID (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx)");
        return *guid;
    }

    std::int64_t numberOf(const Token& token, std::int64_t minimum, std::int64_t maximum) const
    {
        // An optional leading '-' and then an optional 0x or 0X prefix are accepted, and the
        // remaining digits must be consumed in full. For example, "-0x10" gives -16, while "0x"
        // alone is empty and fails. The range check applies to the signed result.
        std::string_view text = token.text;
        const bool negative = text.starts_with('-');
        if (negative)
            text.remove_prefix(1);
        int base = 10;
        if (text.starts_with("0x") || text.starts_with("0X")) {
            base = 16;
            text.remove_prefix(2);
        }
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            fail(token, "'" + token.text + "' is no number");
        value = negative ? -value : value;
        if (value < minimum || value > maximum)
            fail(token,
                 token.text + " is out of range (" + std::to_string(minimum) + " to " + std::to_string(maximum) + ")");
        return value;
    }

    // Range 0 to 65535, used for both parts of a version.
    WORD wordOf(const Token& token) const { return static_cast<WORD>(numberOf(token, 0, 0xFFFF)); }

    TypeDescription interfaceDescription()
    {
        TypeDescription type;
        auto attributes = attributeList("an interface", {"uuid", "dual", "oleautomation", "helpstring"});
        type.kind = TKIND_INTERFACE;
        type.line = current_.line;
        keyword("interface");
        type.name = identifier("the interface's name");
        type.guid = guidOf(required(attributes, "uuid", "interface '" + type.name + "'"));
        type.help = helpOf(attributes);
        if (attributes.contains("dual"))
            type.flags |= TYPEFLAG_FDUAL;
        if (attributes.contains("oleautomation"))
            type.flags |= TYPEFLAG_FOLEAUTOMATION;
        // The base must be written as IDispatch; no other base interface is accepted.
        symbol(":");
        if (!isKeyword("IDispatch"))
            fail(current_, "interface '" + type.name + "' must derive from IDispatch");
        next();
        symbol("{");
        while (!isSymbol("}"))
            type.functions.push_back(function());
        symbol("}");
        optionalSymbol(";");
        return type;
    }

    Function function()
    {
        Function function;
        // start is the first token of the member, including its attribute list, so a
        // propget/propput conflict is reported there.
        const Token start = current_;
        auto attributes = attributeList("a member", {"id", "propget", "propput", "helpstring"});
        function.line = current_.line;
        if (!isKeyword("HRESULT"))
            fail(current_, "a member returns HRESULT, found " + describe(current_));
        next();
        function.name = identifier("the member's name");
        // id is required and must fit a signed 32-bit value, for example -2147483648 to
        // 2147483647.
        function.id = static_cast<MEMBERID>(
            numberOf(*required(attributes, "id", "member '" + function.name + "'").argument,
                     std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        if (attributes.contains("propget") && attributes.contains("propput"))
            fail(start, "member '" + function.name + "' cannot be both propget and propput");
        // With neither propget nor propput, kind keeps the default Function gives it.
        if (attributes.contains("propget"))
            function.kind = INVOKE_PROPERTYGET;
        else if (attributes.contains("propput"))
            function.kind = INVOKE_PROPERTYPUT;
        function.help = helpOf(attributes);
        symbol("(");
        // "(void)" and "()" both give no parameters. Otherwise parameters are separated by commas.
        if (isKeyword("void")) {
            next();
        } else if (!isSymbol(")")) {
            function.parameters.push_back(parameter());
            while (isSymbol(",")) {
                next();
                function.parameters.push_back(parameter());
            }
        }
        symbol(")");
        symbol(";");
        return function;
    }

    Parameter parameter()
    {
        Parameter parameter;
        auto attributes = attributeList("a parameter", {"in", "out", "retval", "optional"});
        parameter.line = current_.line;
        const Token typeToken = current_;
        const std::string base = identifier("a parameter type");
        // The stars after the base type are counted. IDispatch and IUnknown need one of their own,
        // and one more star marks a by-reference parameter. For example, "IDispatch**" gives
        // typeName "IDispatch*" by reference, "LONG*" gives "LONG" by reference, and "LONG**"
        // fails.
        int stars = 0;
        for (; isSymbol("*"); next())
            ++stars;
        const bool isInterface = base == "IDispatch" || base == "IUnknown";
        if (isInterface && stars == 0)
            fail(typeToken, "an interface parameter is a pointer: " + base + "*");
        const int ownStars = isInterface ? 1 : 0;
        if (stars > ownStars + 1)
            fail(typeToken, "a parameter type has at most one '*' more than " + base + (isInterface ? "*" : ""));
        parameter.typeName = isInterface ? base + "*" : base;
        parameter.byReference = stars == ownStars + 1;
        // A parameter name is optional; without one the name stays empty.
        if (current_.kind == TokenKind::Identifier) {
            parameter.name = current_.text;
            next();
        }
        parameter.flags = 0;
        if (attributes.contains("in"))
            parameter.flags |= PARAMFLAG_FIN;
        if (attributes.contains("out"))
            parameter.flags |= PARAMFLAG_FOUT;
        if (attributes.contains("retval"))
            parameter.flags |= PARAMFLAG_FRETVAL;
        if (attributes.contains("optional"))
            parameter.flags |= PARAMFLAG_FOPT;
        // A parameter marked neither in nor out counts as in.
        if ((parameter.flags & (PARAMFLAG_FIN | PARAMFLAG_FOUT)) == 0)
            parameter.flags |= PARAMFLAG_FIN;
        return parameter;
    }

    TypeDescription classDescription(std::vector<std::pair<Token, INT>>& interfaces)
    {
        TypeDescription type;
        auto attributes = attributeList("a class", {"uuid", "helpstring"});
        type.kind = TKIND_COCLASS;
        type.line = current_.line;
        if (!isKeyword("coclass"))
            fail(current_, "expected 'interface' or 'coclass', found " + describe(current_));
        next();
        type.name = identifier("the class's name");
        type.guid = guidOf(required(attributes, "uuid", "class '" + type.name + "'"));
        type.help = helpOf(attributes);
        symbol("{");
        while (!isSymbol("}")) {
            // Each member is "[default] interface Name;". Only the name token and the default flag
            // are kept here, because the interface may not have been read yet.
            auto memberAttributes = attributeList("an interface of a class", {"default"});
            keyword("interface");
            const Token name = current_;
            identifier("an interface name");
            symbol(";");
            interfaces.emplace_back(name, memberAttributes.contains("default") ? IMPLTYPEFLAG_FDEFAULT : 0);
        }
        symbol("}");
        optionalSymbol(";");
        return type;
    }

    void resolveClassInterfaces(Library& library, const std::vector<std::vector<std::pair<Token, INT>>>& named) const
    {
        for (std::size_t i = 0; i < library.types.size(); ++i) {
            for (const auto& [name, flags] : named[i]) {
                const std::string& wanted = name.text;
                // The first interface of the library with exactly that name is taken. Its position
                // in library.types is what LoadedTypeInfo later uses to find the implemented
                // interface. An unknown name is reported at the class member's name token.
                const auto found = std::find_if(library.types.begin(), library.types.end(), [&wanted](const auto& t) {
                    return t.kind == TKIND_INTERFACE && t.name == wanted;
                });
                if (found == library.types.end())
                    fail(name, "'" + wanted + "' is no interface of the library");
                library.types[i].interfaces.push_back(
                    {static_cast<std::size_t>(found - library.types.begin()), flags, name.line});
            }
        }
    }

    Lexer lexer_;
    const std::string& fileName_;
    Token current_;
};

} // namespace

// Builds a fresh parser over the source and parses it. fileName appears in every error message and
// must outlive the call.
Library ParseIdl(std::string_view source, const std::string& fileName)
{
    return Parser(source, fileName).Parse();
}
