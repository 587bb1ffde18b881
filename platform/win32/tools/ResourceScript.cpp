/*
 * Compiles a text resource script into a list of resources plus the files it read. Lexer turns the
 * source into words, quoted texts and braces, and tracks line numbers. Parser keeps the current
 * token as its single lookahead, dispatches each statement by keyword, and loads referenced files
 * from the script's directory or the include directories. It encodes structured resources through
 * the encoders and refuses duplicates of the same type, name and language. Toolbar bitmaps are
 * checked only after the last statement. Every error is thrown as ResourceScriptError, with the
 * file and line.
 */
#include "ResourceScript.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>

#include "ResourceEncoders.h"
#include "ResourceFormat.h"
#include "vcl/SysUtils.h"

namespace fs = std::filesystem;

bool ScriptId::operator==(const ScriptId& other) const
{
    // Text ids compare case-insensitively and ignore the number; numeric ids compare their
    // numbers. A text id never equals a numeric one, so "Main" equals "MAIN" but "5" differs from
    // 5.
    if (text.empty() || other.text.empty())
        return text.empty() && other.text.empty() && number == other.number;
    return SameText(text, other.text);
}

std::string ScriptId::describe() const
{
    return text.empty() ? std::to_string(number) : text;
}

namespace {

struct Token {
    enum class Kind { Word, Text, Open, Close, End };
    Kind kind = Kind::End;
    std::string value;
    int line = 0;
};

std::string describe(const Token& token)
{
    switch (token.kind) {
    case Token::Kind::Word: return "'" + token.value + "'";
    case Token::Kind::Text: return "a quoted text";
    case Token::Kind::Open: return "'{'";
    case Token::Kind::Close: return "'}'";
    case Token::Kind::End: return "the end of the file";
    }
    return {};
}

// Returns nullopt when the stream is left failed, as when the file cannot be opened.
std::optional<std::string> readWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in || in.bad())
        return std::nullopt;
    return content;
}

bool isHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool isDigits(const std::string& text)
{
    // Decimal digits only: no sign, and an empty text is false.
    return !text.empty() && std::ranges::all_of(text, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool isIdentifier(const std::string& word)
{
    // A letter or underscore, then letters, digits or underscores. "IDB_OK1" passes; "1abc" does
    // not.
    return !word.empty() && (std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_')
        && std::ranges::all_of(word, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Accepts data that starts with the PNG signature or with "BM". Only the leading bytes are
// checked.
bool isImage(const std::vector<std::byte>& bytes)
{
    static constexpr unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto starts = [&](const unsigned char* magic, std::size_t size) {
        return bytes.size() >= size && std::equal(magic, magic + size, bytes.begin(),
                                                  [](unsigned char m, std::byte b) { return m == static_cast<unsigned char>(b); });
    };
    static constexpr unsigned char bmp[] = {'B', 'M'};
    return starts(png, sizeof png) || starts(bmp, sizeof bmp);
}

// Splits the script into words, quoted texts and braces; "#" starts a comment.
class Lexer {
public:
    Lexer(std::string source, std::string fileName) : source_(std::move(source)), file_(std::move(fileName)) {}

    // Produces messages such as "app.rc:12: error: unknown statement 'foo'".
    [[noreturn]] void error(int line, const std::string& message) const
    {
        throw ResourceScriptError(file_ + ":" + std::to_string(line) + ": error: " + message);
    }

    Token next()
    {
        // The End token gets the line where the input ran out.
        skipBlanksAndComments();
        Token token;
        token.line = line_;
        if (pos_ >= source_.size())
            return token;
        const char c = source_[pos_];
        if (c == '{' || c == '}') {
            ++pos_;
            token.kind = c == '{' ? Token::Kind::Open : Token::Kind::Close;
            return token;
        }
        if (c == '"') {
            token.kind = Token::Kind::Text;
            token.value = quoted();
            return token;
        }
        token.kind = Token::Kind::Word;
        // A word runs up to whitespace, a brace, a quote or '#'. "a#b" is the word "a" followed by
        // a comment.
        while (pos_ < source_.size() && !isDelimiter(source_[pos_]))
            token.value += source_[pos_++];
        return token;
    }

private:
    static bool isDelimiter(char c)
    {
        return std::isspace(static_cast<unsigned char>(c)) || c == '{' || c == '}' || c == '"' || c == '#';
    }

    void skipBlanksAndComments()
    {
        while (pos_ < source_.size()) {
            const char c = source_[pos_];
            if (c == '\n')
                ++line_;
            // Stops on the newline without consuming it, so the next pass still counts that line.
            if (c == '#') {
                while (pos_ < source_.size() && source_[pos_] != '\n')
                    ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else {
                return;
            }
        }
    }

    std::string quoted()
    {
        const int start = line_;
        std::string text;
        // Starts on the opening quote and leaves pos_ just past the closing one. The quotes are
        // not part of the text.
        for (++pos_; pos_ < source_.size() && source_[pos_] != '"'; ++pos_) {
            const char c = source_[pos_];
            // A text cannot span lines; the error names the line where the text began.
            if (c == '\n')
                error(start, "unterminated text (a text ends on the line it starts)");
            if (c != '\\') {
                text += c;
                continue;
            }
            // A backslash at the very end of the input drops out to the unterminated-text error
            // below.
            if (++pos_ >= source_.size())
                break;
            text += escape();
        }
        if (pos_ >= source_.size())
            error(start, "unterminated text");
        ++pos_;
        return text;
    }

    char escape()
    {
        switch (const char c = source_[pos_]) {
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case '\\':
        case '"': return c;
        case 'x': {
            const auto digits = source_.substr(pos_ + 1, 2);
            // Exactly two hex digits, read as hexadecimal through the "$" prefix. "\x1B" gives the
            // single byte 0x1B.
            const auto value = digits.size() == 2 && std::ranges::all_of(digits, isHexDigit)
                ? TryStrToInt64("$" + digits)
                : std::nullopt;
            if (!value || *value == 0)
                error(line_, "\\x needs two hexadecimal digits other than 00");
            // This leaves pos_ on the second digit, and the loop's increment steps past it.
            pos_ += 2;
            return static_cast<char>(*value);
        }
        default: error(line_, std::string("unknown escape \\") + c);
        }
    }

    std::string source_;
    std::string file_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

class Parser {
public:
    Parser(const fs::path& script, const std::vector<fs::path>& includeDirs, std::string source)
        : lexer_(std::move(source), script.string()), scriptDir_(script.parent_path()), includeDirs_(includeDirs)
    {
        // The script itself is always the first input.
        result_.inputs.push_back(script);
        // Reads the first token, so token_ holds the current lookahead before any parsing method
        // runs.
        advance();
    }

    CompiledScript parse()
    {
        // The toolbar check runs after every statement, so a bitmap may be declared after the
        // toolbar that uses it.
        while (token_.kind != Token::Kind::End)
            statement();
        checkToolbarBitmaps();
        return std::move(result_);
    }

private:
    // Reports at the line of the current, unconsumed token.
    [[noreturn]] void error(const std::string& message) const { lexer_.error(token_.line, message); }

    void advance() { token_ = lexer_.next(); }

    bool atWord(const char* word) const { return token_.kind == Token::Kind::Word && token_.value == word; }

    void expect(Token::Kind kind, const char* what)
    {
        if (token_.kind != kind)
            error(std::string("expected ") + what + ", found " + describe(token_));
        advance();
    }

    void expectWord(const char* word)
    {
        if (!atWord(word))
            error(std::string("expected '") + word + "', found " + describe(token_));
        advance();
    }

    std::string text(const char* what)
    {
        if (token_.kind != Token::Kind::Text)
            error(std::string("expected ") + what + " in quotes, found " + describe(token_));
        auto value = token_.value;
        advance();
        return value;
    }

    std::int64_t number(const char* what, std::int64_t low, std::int64_t high)
    {
        // Only a word is read as a number; a quoted "5" is refused.
        const auto value = token_.kind == Token::Kind::Word ? TryStrToInt64(token_.value) : std::nullopt;
        if (!value || *value < low || *value > high)
            error(std::string("expected ") + what + " (a number " + std::to_string(low) + "-" + std::to_string(high)
                  + "), found " + describe(token_));
        advance();
        return *value;
    }

    // With low 1, both 0 and 65536 are refused.
    WORD word(const char* what, std::int64_t low = 0) { return static_cast<WORD>(number(what, low, 0xFFFF)); }

    // A number 1-65535, an identifier or a quoted text.
    ScriptId id(const char* what)
    {
        // A non-empty quoted text or an identifier becomes a text id. Anything else must be a
        // number 1-65535. word() consumes that token itself, hence the early return.
        ScriptId result;
        if (token_.kind == Token::Kind::Text && !token_.value.empty())
            result.text = token_.value;
        else if (token_.kind == Token::Kind::Word && isIdentifier(token_.value))
            result.text = token_.value;
        else
            return {word(what, 1), {}};
        advance();
        return result;
    }

    std::vector<std::byte> file(const char* what)
    {
        // The line is kept before text() advances, so errors point at the file name's line.
        const int line = token_.line;
        const auto name = text(what);
        const auto path = findFile(name);
        if (!path)
            lexer_.error(line, "cannot find " + std::string(what) + " '" + name + "'");
        const auto content = readWhole(*path);
        if (!content)
            lexer_.error(line, "cannot read " + std::string(what) + " '" + path->string() + "'");
        // Every file read is added to the inputs after the script.
        result_.inputs.push_back(*path);
        const auto* first = reinterpret_cast<const std::byte*>(content->data());
        return {first, first + content->size()};
    }

    std::optional<fs::path> findFile(const fs::path& name) const
    {
        std::error_code ignored;
        // An absolute name is used as is. A relative one is tried in the script's directory, then
        // each include directory in order; the first regular file wins.
        if (name.is_absolute())
            return fs::is_regular_file(name, ignored) ? std::optional(name) : std::nullopt;
        for (const auto& dir : includeDirsWithScript())
            if (fs::is_regular_file(dir / name, ignored))
                return dir / name;
        return std::nullopt;
    }

    std::vector<fs::path> includeDirsWithScript() const
    {
        std::vector<fs::path> dirs{scriptDir_};
        dirs.insert(dirs.end(), includeDirs_.begin(), includeDirs_.end());
        return dirs;
    }

    std::vector<std::byte> image(const char* what)
    {
        const int line = token_.line;
        // The quoted name is kept before file() consumes its token; it is used only in the error.
        const auto name = token_.value;
        auto bytes = file(what);
        if (!isImage(bytes))
            lexer_.error(line, "'" + name + "' is not a PNG or BMP image");
        return bytes;
    }

    void add(ScriptId type, ScriptId name, std::vector<std::byte> data, int line, const std::string& what)
    {
        // Compares the type and name with ScriptId equality under the current language. "bitmap
        // Logo" then "bitmap LOGO" in the same language fails; in another language it is accepted.
        const auto same = std::ranges::find_if(result_.resources, [&](const CompiledResource& r) {
            return r.type == type && r.name == name && r.language == language_;
        });
        if (same != result_.resources.end())
            lexer_.error(line, "duplicate " + what + " in language " + std::to_string(language_)
                                   + " (first declared on line " + std::to_string(same->line) + ")");
        result_.resources.push_back({std::move(type), std::move(name), language_, std::move(data), line});
    }

    static ScriptId typeNumber(ResourceTypeNumber type) { return {type, {}}; }

    void statement()
    {
        const int line = token_.line;
        if (token_.kind != Token::Kind::Word)
            error("expected a statement, found " + describe(token_));
        const auto keyword = token_.value;
        advance();
        if (keyword == "language") {
            // Applies to every later resource until the next language statement.
            language_ = word("a language");
        } else if (keyword == "bitmap") {
            auto name = id("a bitmap name");
            add(typeNumber(RESOURCE_TYPE_BITMAP), name, image("bitmap file"), line, "bitmap " + name.describe());
        } else if (keyword == "cursor") {
            cursor(line);
        } else if (keyword == "data") {
            auto type = id("a resource type");
            auto name = id("a resource name");
            add(type, name, file("data file"), line, type.describe() + " resource " + name.describe());
        } else if (keyword == "stringtable") {
            stringTable();
        } else if (keyword == "menu") {
            auto name = id("a menu name");
            expect(Token::Kind::Open, "'{'");
            add(typeNumber(RESOURCE_TYPE_MENU), name, EncodeMenu(menuItems()), line, "menu " + name.describe());
        } else if (keyword == "toolbar") {
            toolbar(line);
        } else if (keyword == "dialog") {
            auto name = id("a dialog name");
            add(typeNumber(RESOURCE_TYPE_DIALOG), name, EncodeDialog(dialog()), line, "dialog " + name.describe());
        } else if (keyword == "versioninfo") {
            // Always the same name, so a second versioninfo in the same language is a duplicate.
            add(typeNumber(RESOURCE_TYPE_VERSION), {resource_format::versionResourceName, {}},
                EncodeVersion(versionInfo()), line, "version information");
        } else {
            lexer_.error(line, "unknown statement '" + keyword + "'");
        }
    }

    void cursor(int line)
    {
        auto name = id("a cursor name");
        auto bytes = image("cursor file");
        // Syntax: cursor name "file" hotspot x y. The image is read before the hot spot.
        expectWord("hotspot");
        const auto x = word("the hot spot's x");
        const auto y = word("the hot spot's y");
        add(typeNumber(RESOURCE_TYPE_CURSOR), name, EncodeCursor(x, y, bytes), line, "cursor " + name.describe());
    }

    void stringTable()
    {
        expect(Token::Kind::Open, "'{'");
        while (token_.kind != Token::Kind::Close) {
            const int line = token_.line;
            // Each entry becomes its own STRING resource. Ids may be 0-65535, and the data is the
            // raw text with no terminator.
            const auto stringId = word("a string id");
            const auto value = text("the string");
            std::vector<std::byte> data(reinterpret_cast<const std::byte*>(value.data()),
                                        reinterpret_cast<const std::byte*>(value.data() + value.size()));
            add(typeNumber(RESOURCE_TYPE_STRING), {stringId, {}}, std::move(data), line,
                "string " + std::to_string(stringId));
        }
        // Consumes the closing brace.
        advance();
    }

    WORD itemFlags()
    {
        WORD flags = 0;
        // Takes any run of checked and grayed, repeats included. It stops at the first other token
        // without consuming it.
        for (;; advance()) {
            if (atWord("checked"))
                flags |= resource_format::menuChecked;
            else if (atWord("grayed"))
                flags |= resource_format::menuGrayed;
            else
                return flags;
        }
    }

    // The items up to the closing brace, which is consumed.
    std::vector<MenuItemSpec> menuItems()
    {
        std::vector<MenuItemSpec> items;
        // The caller has consumed the opening brace. If the input ends first, the End token falls
        // into the final else and is reported as "the end of the file".
        while (token_.kind != Token::Kind::Close) {
            MenuItemSpec item;
            if (atWord("separator")) {
                advance();
                // A separator keeps id 0, no flags and an empty caption.
                item.kind = 1;
            } else if (atWord("item")) {
                advance();
                item.id = word("a command id", 1);
                item.caption = text("the caption");
                item.flags = itemFlags();
            } else if (atWord("popup")) {
                advance();
                item.kind = 2;
                item.caption = text("the caption");
                item.flags = itemFlags();
                expect(Token::Kind::Open, "'{'");
                item.items = menuItems();
            } else {
                error("expected 'item', 'separator', 'popup' or '}', found " + describe(token_));
            }
            items.push_back(std::move(item));
        }
        advance();
        return items;
    }

    void toolbar(int line)
    {
        ToolbarSpec spec;
        auto name = id("a toolbar name");
        expectWord("bitmap");
        spec.bitmap = id("the bitmap name");
        expectWord("size");
        spec.buttonWidth = word("the button width", 1);
        spec.buttonHeight = word("the button height", 1);
        expect(Token::Kind::Open, "'{'");
        while (token_.kind != Token::Kind::Close) {
            if (atWord("separator")) {
                advance();
                spec.buttons.push_back(0);
            } else {
                expectWord("button");
                spec.buttons.push_back(word("a command id", 1));
            }
        }
        advance();
        // The bitmap is only recorded here; parse() checks it after the whole script is read.
        toolbarBitmaps_.push_back({spec.bitmap, line});
        add(typeNumber(RESOURCE_TYPE_TOOLBAR), name, EncodeToolbar(spec), line, "toolbar " + name.describe());
    }

    template <typename Value, std::size_t N>
    bool takeNamed(const std::pair<const char*, Value> (&names)[N], Value& value)
    {
        // The first matching word sets value and is consumed. On no match, value is untouched.
        const auto found = std::ranges::find_if(names, [&](const auto& each) { return atWord(each.first); });
        if (found == std::end(names))
            return false;
        value = found->second;
        advance();
        return true;
    }

    DialogTemplate dialog()
    {
        static const std::pair<const char*, DWORD> styles[] = {
            {"caption", DialogTemplate::Caption}, {"sysmenu", DialogTemplate::SystemMenu},
            {"modalframe", DialogTemplate::ModalFrame}, {"child", DialogTemplate::Child},
            {"visible", DialogTemplate::Visible},
        };
        DialogTemplate dialog;
        // Order is fixed: caption, size, an optional font, an optional style, then the controls.
        // "style" followed by no style words leaves the style 0.
        dialog.title = text("the dialog's caption");
        expectWord("size");
        dialog.width = word("the dialog's width", 1);
        dialog.height = word("the dialog's height", 1);
        // The font and size defaults apply unless a font clause follows.
        dialog.fontName = "MS Sans Serif";
        dialog.fontSize = 8;
        if (atWord("font")) {
            advance();
            dialog.fontName = text("the font name");
            dialog.fontSize = word("the font size", 1);
        }
        if (atWord("style")) {
            advance();
            DWORD style = 0;
            while (takeNamed(styles, style))
                dialog.style |= style;
        }
        expect(Token::Kind::Open, "'{'");
        while (token_.kind != Token::Kind::Close)
            dialog.controls.push_back(dialogControl());
        advance();
        return dialog;
    }

    DialogControlTemplate dialogControl()
    {
        using Kind = DialogControlTemplate::Kind;
        using Control = DialogControlTemplate;
        static const std::pair<const char*, Kind> kinds[] = {
            {"label", Kind::Label}, {"clabel", Kind::CentredLabel}, {"rlabel", Kind::RightLabel},
            {"groupbox", Kind::GroupBox}, {"edit", Kind::Edit}, {"combobox", Kind::ComboBox},
            {"listbox", Kind::ListBox}, {"button", Kind::Button}, {"defbutton", Kind::DefaultButton},
            {"checkbox", Kind::CheckBox}, {"radio", Kind::RadioButton}, {"bitmap", Kind::Bitmap},
            {"frame", Kind::Frame}, {"progress", Kind::Progress},
        };
        static const std::pair<const char*, DWORD> flags[] = {
            {"readonly", Control::ReadOnly}, {"multiline", Control::MultiLine},
            {"wantreturn", Control::WantReturn}, {"autohscroll", Control::AutoHScroll},
            {"vscroll", Control::VScroll}, {"hscroll", Control::HScroll},
            {"dropdownlist", Control::DropDownList}, {"sort", Control::Sort}, {"notify", Control::Notify},
            {"transparent", Control::Transparent}, {"sunken", Control::Sunken}, {"hidden", Control::Hidden},
            {"disabled", Control::Disabled}, {"group", Control::Group}, {"tabstop", Control::TabStop},
            {"border", Control::Border},
        };
        Control control;
        // Syntax: kind, id or '-', text, at x y, size w h, then any mix of flags and items blocks.
        if (!takeNamed(kinds, control.kind))
            error("expected a control (label, edit, button, ...) or '}', found " + describe(token_));
        // With '-' the id keeps its default.
        if (atWord("-"))
            advance();
        else
            control.id = word("a control id or '-'", 1);
        control.text = text("the control's text");
        expectWord("at");
        // Position and size allow 0, unlike the dialog's own size.
        control.x = word("the control's x");
        control.y = word("the control's y");
        expectWord("size");
        control.width = word("the control's width");
        control.height = word("the control's height");
        for (DWORD flag = 0;;) {
            if (takeNamed(flags, flag)) {
                control.flags |= flag;
            } else if (atWord("items")) {
                advance();
                expect(Token::Kind::Open, "'{'");
                // Each items block appends, so several blocks add up.
                while (token_.kind != Token::Kind::Close)
                    control.items.push_back(text("a list item"));
                advance();
            } else {
                return control;
            }
        }
    }

    void checkToolbarBitmaps() const
    {
        for (const auto& use : toolbarBitmaps_) {
            const bool declared = std::ranges::any_of(result_.resources, [&](const CompiledResource& r) {
                // Matches a numeric BITMAP resource by name in any language.
                return r.type == ScriptId{RESOURCE_TYPE_BITMAP, {}} && r.name == use.bitmap;
            });
            if (!declared)
                lexer_.error(use.line, "the toolbar's bitmap " + use.bitmap.describe() + " is not declared in the script");
        }
    }

    // major.minor.build.revision as the two halves of the fixed part.
    std::pair<DWORD, DWORD> version()
    {
        std::vector<DWORD> parts;
        const std::string written = token_.kind == Token::Kind::Word ? token_.value : std::string();
        for (std::size_t start = 0; start <= written.size();) {
            const auto end = std::min(written.find('.', start), written.size());
            const auto part = written.substr(start, end - start);
            const auto value = isDigits(part) ? TryStrToInt64(part) : std::nullopt;
            if (!value || *value > 0xFFFF)
                break;
            parts.push_back(static_cast<DWORD>(*value));
            start = end + 1;
        }
        // The dot count catches extras that still leave four good parts, such as "1.2.3.4.":
        // there, four parts parse, but four dots fail.
        if (parts.size() != 4 || std::ranges::count(written, '.') != 3)
            error("expected a version of four numbers 0-65535 (2.2.3.12), found " + describe(token_));
        advance();
        return {parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]};
    }

    VersionTableSpec versionTable()
    {
        const int line = token_.line;
        VersionTableSpec table;
        table.key = text("the table's language and code page");
        if (table.key.size() != 8 || !std::ranges::all_of(table.key, isHexDigit))
            lexer_.error(line, "a block key is eight hexadecimal digits, language and code page (\"040904E4\")");
        // "040904e4" is stored as "040904E4", so block keys compare exactly.
        table.key = UpperCase(table.key);
        expect(Token::Kind::Open, "'{'");
        while (token_.kind != Token::Kind::Close) {
            const int valueLine = token_.line;
            std::string name;
            // A value name may be a bare word or a quoted text. The value itself must be quoted.
            if (token_.kind == Token::Kind::Word) {
                name = token_.value;
                advance();
            } else {
                name = text("a value name");
            }
            if (name.empty())
                lexer_.error(valueLine, "a value name cannot be empty");
            // Names compare case-insensitively, so "Comments" after "comments" is a duplicate.
            if (std::ranges::any_of(table.values, [&](const auto& v) { return SameText(v.first, name); }))
                lexer_.error(valueLine, "duplicate value '" + name + "' in block \"" + table.key + "\"");
            table.values.emplace_back(name, text("the value"));
        }
        advance();
        return table;
    }

    VersionSpec versionInfo()
    {
        VersionSpec spec;
        auto& fixed = spec.fixed;
        const std::pair<const char*, DWORD*> numbers[] = {
            {"fileflags", &fixed.dwFileFlags},
            {"fileos", &fixed.dwFileOS},
            {"filetype", &fixed.dwFileType},
            {"filesubtype", &fixed.dwFileSubtype},
        };
        expect(Token::Kind::Open, "'{'");
        while (token_.kind != Token::Kind::Close) {
            const int line = token_.line;
            const auto field = std::ranges::find_if(numbers, [&](const auto& n) { return atWord(n.first); });
            if (field != std::end(numbers)) {
                advance();
                *field->second = static_cast<DWORD>(number(field->first, 0, 0xFFFFFFFF));
            } else if (atWord("fileversion")) {
                advance();
                std::tie(fixed.dwFileVersionMS, fixed.dwFileVersionLS) = version();
            } else if (atWord("productversion")) {
                advance();
                std::tie(fixed.dwProductVersionMS, fixed.dwProductVersionLS) = version();
            } else if (atWord("translation")) {
                advance();
                const auto languageId = word("the translation's language");
                spec.translations.push_back({languageId, word("the translation's code page")});
            } else if (atWord("block")) {
                advance();
                auto table = versionTable();
                if (std::ranges::any_of(spec.tables, [&](const auto& t) { return t.key == table.key; }))
                    lexer_.error(line, "duplicate block \"" + table.key + "\"");
                spec.tables.push_back(std::move(table));
            } else {
                error("expected 'fileversion', 'productversion', 'fileflags', 'fileos', 'filetype', 'filesubtype', "
                      "'block', 'translation' or '}', found " + describe(token_));
            }
        }
        advance();
        // With no translation statement, each block's key gives one: "040904E4" yields language
        // 0x0409 and code page 0x04E4. The key was checked as hexadecimal, so the conversions
        // succeed.
        if (spec.translations.empty())
            for (const auto& table : spec.tables)
                spec.translations.push_back({static_cast<WORD>(*TryStrToInt64("$" + table.key.substr(0, 4))),
                                             static_cast<WORD>(*TryStrToInt64("$" + table.key.substr(4)))});
        return spec;
    }

    Lexer lexer_;
    fs::path scriptDir_;
    std::vector<fs::path> includeDirs_;
    Token token_;
    // Resources declared before any language statement get LANG_NEUTRAL.
    LANGID language_ = LANG_NEUTRAL;
    CompiledScript result_;
    struct BitmapUse {
        ScriptId bitmap;
        int line;
    };
    // Each toolbar's bitmap id, with its line, for the check after parsing.
    std::vector<BitmapUse> toolbarBitmaps_;
};

} // namespace

CompiledScript CompileResourceScript(const fs::path& script, const std::vector<fs::path>& includeDirs)
{
    auto source = readWhole(script);
    // An unreadable script fails with the script's name but no line number.
    if (!source)
        throw ResourceScriptError(script.string() + ": error: cannot read the resource script");
    return Parser(script, includeDirs, std::move(*source)).parse();
}
