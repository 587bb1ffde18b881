/*
 * Writes a document's blocks as a .docx package and reads one back, using libzip for the archive
 * and Qt's XML stream reader and writer for its parts. Writing builds the whole package in memory
 * first, generating word/document.xml from the blocks and adding the content types and package
 * relationships only when the formatting does not already carry them; only then is the file
 * replaced. Reading parses word/document.xml into paragraph and table blocks plus the section
 * properties, and keeps the other parts as read, except the content types, whose document entry is
 * rewritten. Reading caps each part's size, the total size and the number of parts.
 */
#include "word/Docx.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace word {

namespace {

constexpr auto kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

constexpr const char* kContentTypesPart = "[Content_Types].xml";
constexpr const char* kPackageRelationshipsPart = "_rels/.rels";
constexpr const char* kDocumentPart = "word/document.xml";
constexpr auto kDocumentContentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

constexpr auto kContentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";

// Written only when the formatting carries no content types of its own: rels and xml parts by
// extension, the document part by name.
constexpr const char* kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";

// Relates the package to its main document part, written only when the formatting carries no
// relationships part.
constexpr const char* kPackageRelationships =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="word/document.xml"/>)"
    R"(</Relationships>)";

// Widths are written in twentieths of a point.
int twips(float points) { return static_cast<int>(std::lround(points * 20.0f)); }

// XML 1.0 cannot carry control characters other than tab and the line ends;
// a text keeps every other character.
QString xmlText(const std::string& text)
{
    QString result = QString::fromUtf8(text);
    // Every character below U+0020 except tab is dropped, a form feed for instance.
    result.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
    return result;
}

constexpr auto kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// Copies the token the reader stands on to the writer, each name in its
// namespace (the writer declares a prefix for one it has none for).
void copyToken(QXmlStreamReader& in, QXmlStreamWriter& out)
{
    // Only elements and character data are copied; comments, processing instructions and the
    // document's start and end are dropped.
    switch (in.tokenType()) {
    case QXmlStreamReader::StartElement:
        out.writeStartElement(in.namespaceUri().toString(), in.name().toString());
        for (const QXmlStreamAttribute& attribute : in.attributes()) {
            // Attributes such as xml:space are written under their fixed prefix, which needs no
            // declaration.
            if (attribute.namespaceUri() == QLatin1StringView(kXmlNamespace)) // its prefix is reserved
                out.writeAttribute("xml:" + attribute.name().toString(), attribute.value().toString());
            else
                out.writeAttribute(attribute);
        }
        break;
    case QXmlStreamReader::EndElement:
        out.writeEndElement();
        break;
    case QXmlStreamReader::Characters:
        out.writeCharacters(in.text().toString());
        break;
    default:
        break;
    }
}

// The element the reader stands on, to its end element, as XML of its own.
std::string copyElement(QXmlStreamReader& in)
{
    // Written without an XML declaration, so the copy can be placed inside another document by
    // writeElement.
    QString copy;
    QXmlStreamWriter out(&copy);
    copyToken(in, out);
    // Depth counts the open elements from the one copied; the loop stops after copying its end
    // element and leaves the reader there, or stops at the end of a truncated input.
    for (int depth = 1; depth > 0 && !in.atEnd();) {
        const auto token = in.readNext();
        depth += token == QXmlStreamReader::StartElement ? 1 : token == QXmlStreamReader::EndElement ? -1 : 0;
        copyToken(in, out);
    }
    return copy.toStdString();
}

// Writes an element kept by copyElement.
void writeElement(QXmlStreamWriter& out, const std::string& element)
{
    // A part never read, such as the properties of a paragraph that had none, writes nothing.
    if (element.empty())
        return;
    // Re-read and copied token by token into the surrounding writer, which uses the w prefix it
    // has already declared for that namespace.
    QXmlStreamReader in(QString::fromStdString(element));
    while (!in.atEnd()) {
        in.readNext();
        copyToken(in, out);
    }
}

void writeRun(QXmlStreamWriter& xml, const std::string& text, const std::string& runProperties)
{
    const QString content = xmlText(text);
    // A line with no text left writes no run, so its run properties go with it.
    if (content.isEmpty())
        return;
    xml.writeStartElement("w:r");
    writeElement(xml, runProperties);
    // Tabs become w:tab elements between the pieces: "a\tb" gives a text, a tab and a text, and a
    // lone "\t" gives only a tab, since empty pieces write no w:t.
    const QStringList pieces = content.split(u'\t');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            xml.writeEmptyElement("w:tab");
        if (pieces[i].isEmpty())
            continue;
        xml.writeStartElement("w:t");
        // Keeps leading and trailing spaces, which readers of the format otherwise ignore.
        xml.writeAttribute("xml:space", "preserve");
        xml.writeCharacters(pieces[i]);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

void writeParagraphs(QXmlStreamWriter& xml, const std::string& text, const std::string& properties = {},
                     const std::string& runProperties = {})
{
    // A block whose text holds line breaks becomes several w:p, each repeating the block's
    // paragraph and run properties.
    for (const std::string& paragraph : SplitParagraphs(text)) {
        xml.writeStartElement("w:p");
        writeElement(xml, properties);
        writeRun(xml, paragraph, runProperties);
        xml.writeEndElement();
    }
}

// An empty paragraph that takes no room (a twentieth of a point): the one that
// must end a body after its last table, and those that end a cell's text, so
// that neither makes a page of its own, or a row's piece on one, when a table
// fills its page.
void writeRoomlessParagraph(QXmlStreamWriter& xml)
{
    xml.writeStartElement("w:p");
    xml.writeStartElement("w:pPr");
    // Spacing and line height are in twentieths of a point; an exact line rule holds the height at
    // 1 whatever the font size.
    xml.writeEmptyElement("w:spacing");
    xml.writeAttribute("w:before", "0");
    xml.writeAttribute("w:after", "0");
    xml.writeAttribute("w:line", "1");
    xml.writeAttribute("w:lineRule", "exact");
    xml.writeStartElement("w:rPr");
    // The paragraph mark's size in half-points: 2 is 1 pt.
    xml.writeEmptyElement("w:sz");
    xml.writeAttribute("w:val", "2");
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

// A cell's paragraphs: the empty ones after its last text take no room.
void writeCellParagraphs(QXmlStreamWriter& xml, const std::string& text)
{
    const std::vector<std::string> paragraphs = SplitParagraphs(text);
    // Finds the last paragraph that writes any text; base() turns that into the position just
    // after it, or the start when none has text.
    const auto lastText = std::find_if(paragraphs.rbegin(), paragraphs.rend(), [](const std::string& paragraph) {
                              return !xmlText(paragraph).isEmpty();
                          }).base();
    // "a\n\n" splits into "a", "" and "": the first is written as usual and the other two take no
    // room, while "" alone still gives one ordinary, empty paragraph.
    const auto tail = std::max(lastText, paragraphs.begin() + 1); // a cell holds at least one paragraph
    for (auto paragraph = paragraphs.begin(); paragraph != paragraphs.end(); ++paragraph) {
        if (paragraph < tail) {
            xml.writeStartElement("w:p");
            writeRun(xml, *paragraph, {});
            xml.writeEndElement();
        } else {
            writeRoomlessParagraph(xml);
        }
    }
}

void writeTable(QXmlStreamWriter& xml, const Table& table)
{
    xml.writeStartElement("w:tbl");
    xml.writeStartElement("w:tblPr"); // its elements in the schema's order: borders before the layout
    xml.writeStartElement("w:tblBorders");
    for (const char* edge : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
        xml.writeEmptyElement(edge);
        xml.writeAttribute("w:val", "single");
        // Border sizes are in eighths of a point, so 4 is half a point.
        xml.writeAttribute("w:sz", "4");
        xml.writeAttribute("w:space", "0");
        xml.writeAttribute("w:color", "auto");
    }
    xml.writeEndElement();
    // A fixed layout keeps the written widths instead of fitting the columns to their text.
    xml.writeEmptyElement("w:tblLayout");
    xml.writeAttribute("w:type", "fixed");
    xml.writeEndElement();
    xml.writeStartElement("w:tblGrid");
    for (int column = 1; column <= table.Columns(); ++column) {
        xml.writeEmptyElement("w:gridCol");
        // Grid widths are in twips: 72 pt is written as 1440.
        xml.writeAttribute("w:w", QString::number(twips(table.ColumnWidth(column))));
    }
    xml.writeEndElement();
    for (int row = 1; row <= table.Rows(); ++row) {
        xml.writeStartElement("w:tr");
        xml.writeStartElement("w:trPr"); // a row stands whole on a page (one taller than a page still breaks)
        xml.writeEmptyElement("w:cantSplit");
        xml.writeEndElement();
        for (int column = 1; column <= table.Columns(); ++column) {
            xml.writeStartElement("w:tc");
            xml.writeStartElement("w:tcPr");
            xml.writeEmptyElement("w:tcW");
            // Each cell repeats its column's width, in twips (dxa).
            xml.writeAttribute("w:w", QString::number(twips(table.ColumnWidth(column))));
            xml.writeAttribute("w:type", "dxa");
            xml.writeEndElement();
            writeCellParagraphs(xml, table.Cell(row, column));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

QByteArray documentXml(const std::vector<Block>& body, const std::string& sectionProperties)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument("1.0", true);
    xml.writeStartElement("w:document");
    // Declared once on the root and used by every element below it.
    xml.writeNamespace(kWordNamespace, "w");
    xml.writeStartElement("w:body");
    bool lastIsTable = false;
    for (const Block& block : body) {
        if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
            writeParagraphs(xml, paragraph->text, paragraph->properties, paragraph->runProperties);
            lastIsTable = false;
        } else {
            writeTable(xml, *std::get<std::shared_ptr<Table>>(block));
            lastIsTable = true;
        }
    }
    if (lastIsTable) // a body ends with a paragraph
        writeRoomlessParagraph(xml);
    writeElement(xml, sectionProperties); // the body's last element
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

struct ArchiveCloser {
    // Closes the archive without writing any change; the writing path releases the archive after a
    // successful zip_close, so this only runs there when packing fails.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

void addEntry(zip_t* archive, const char* name, QByteArray content)
{
    // The archive copies the bytes (freep 0 keeps ownership here, so they are copied first).
    void* copy = std::malloc(static_cast<std::size_t>(content.size()));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, content.constData(), static_cast<std::size_t>(content.size()));
    // The last argument hands the copy to the source, which frees it when no longer needed; until
    // zip_file_add succeeds, the source is freed here.
    zip_source_t* source = zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(content.size()), 1);
    if (!source) {
        std::free(copy);
        throw Error(std::string("Cannot pack ") + name + ": " + zip_strerror(archive));
    }
    // Part names are stored as UTF-8.
    if (zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        throw Error(std::string("Cannot pack ") + name + ": " + zip_strerror(archive));
    }
}

} // namespace

std::string DocxPackage(const std::vector<Block>& body, const Formatting& formatting)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty in-memory buffer that the archive is written into.
    std::unique_ptr<zip_source_t, SourceFreer> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer)
        throw Error(std::string("Cannot make a package: ") + zip_error_strerror(&error));
    // ZIP_TRUNCATE starts an empty archive over the buffer.
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive)
        throw Error(std::string("Cannot make a package: ") + zip_error_strerror(&error));
    zip_source_keep(buffer.get()); // the bytes are read from it after the archive closes
    // A part the formatting carries replaces the built-in one of the same name; a template's
    // rewritten [Content_Types].xml, for instance, is written instead of the default.
    const auto kept = [&](const char* name) {
        return std::any_of(formatting.parts.begin(), formatting.parts.end(), [&](const auto& part) { return part.first == name; });
    };
    if (!kept(kContentTypesPart))
        addEntry(archive.get(), kContentTypesPart, kContentTypes);
    if (!kept(kPackageRelationshipsPart))
        addEntry(archive.get(), kPackageRelationshipsPart, kPackageRelationships);
    // The kept parts go in as read, then the generated document part last; otherParts leaves the
    // document part out, so it is not added twice.
    for (const auto& [name, bytes] : formatting.parts)
        addEntry(archive.get(), name.c_str(), QByteArray::fromStdString(bytes));
    addEntry(archive.get(), kDocumentPart, documentXml(body, formatting.sectionProperties));
    // Closing writes the archive into the buffer; on failure the archive is still open and the
    // guard discards it.
    if (zip_close(archive.get()) < 0)
        throw Error(std::string("Cannot make a package: ") + zip_strerror(archive.get()));
    archive.release(); // closed

    zip_stat_t stat;
    // The buffer now holds the finished package; its size is taken before it is opened for
    // reading.
    if (zip_source_stat(buffer.get(), &stat) < 0 || zip_source_open(buffer.get()) < 0)
        throw Error("Cannot read the package back.");
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), stat.size);
    zip_source_close(buffer.get());
    if (read != static_cast<zip_int64_t>(stat.size))
        throw Error("Cannot read the package back.");
    return bytes;
}

void WriteDocx(const std::vector<Block>& body, const std::string& path, const Formatting& formatting)
{
    const std::string bytes = DocxPackage(body, formatting);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was; the package is already built before the file is
    // touched.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0 ||
        !file.commit())
        throw Error("Cannot save \"" + path + "\": " + file.errorString().toStdString());
}

namespace {

// The paragraph the reader stands on (w:p), to its end element: its texts,
// tabs and breaks in every run, however deeply nested, its properties and
// those of its first run.
Paragraph readParagraph(QXmlStreamReader& xml)
{
    Paragraph paragraph;
    QString text;
    // Starts inside the w:p itself; the loop ends when its end element empties the stack.
    std::vector<QString> open{"p"}; // the elements the reader is inside
    int runs = 0;
    while (!open.empty() && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"t") {
                // Reads the whole w:t, its end element included, so it is never pushed.
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.name() == u"pPr" && open.size() == 1) {
                // Only the paragraph's own properties count, not those of a paragraph nested
                // deeper; copyElement stops on the end element, so it is not pushed.
                paragraph.properties = copyElement(xml);
            } else if (xml.name() == u"rPr" && open.back() == u"r" && runs == 1) {
                // The properties of the first run only, taken when they sit directly in it.
                paragraph.runProperties = copyElement(xml);
            } else {
                // Tabs and breaks come back as the tab and newline that writing turns into w:tab
                // and a new paragraph, so a break read here is saved as a paragraph end.
                if (xml.name() == u"tab")
                    text += u'\t';
                else if (xml.name() == u"br" || xml.name() == u"cr")
                    text += u'\n';
                else if (xml.name() == u"r")
                    ++runs;
                // Every other element, empty ones like w:tab included, is pushed here and popped
                // at its end element; names are compared without their namespace.
                open.push_back(xml.name().toString());
            }
            break;
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        default:
            break;
        }
    }
    paragraph.text = text.toStdString();
    return paragraph;
}

std::shared_ptr<Table> readTable(QXmlStreamReader& xml)
{
    std::vector<float> widths;
    std::vector<std::vector<std::string>> rows;
    // Reads the table's children up to its end element; elements other than the grid and the rows,
    // such as w:tblPr, are skipped.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"tblGrid") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"gridCol")
                    widths.push_back(xml.attributes().value(kWordNamespace, "w").toFloat() / 20.0f);
                xml.skipCurrentElement();
            }
        } else if (xml.name() == u"tr") {
            auto& row = rows.emplace_back();
            while (xml.readNextStartElement()) {
                if (xml.name() != u"tc") {
                    xml.skipCurrentElement();
                    continue;
                }
                std::string cell;
                bool first = true;
                while (xml.readNextStartElement()) {
                    if (xml.name() != u"p") {
                        xml.skipCurrentElement();
                        continue;
                    }
                    // A cell's paragraphs are joined with newlines, so paragraphs "a" and "b" give
                    // "a\nb"; anything else in the cell, its properties or a nested table, is
                    // skipped.
                    cell += (first ? "" : "\n") + readParagraph(xml).text;
                    first = false;
                }
                row.push_back(std::move(cell));
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // The column count is the larger of the grid's and the longest row's: with a 3-column grid, a
    // 2-cell row leaves its third cell empty.
    std::size_t columns = widths.size();
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    if (rows.empty() || columns == 0)
        throw Error("a table without cells");
    auto table = std::make_shared<Table>(static_cast<int>(rows.size()), static_cast<int>(columns));
    // A width of 0 keeps the default; one above 1584 pt throws from SetColumnWidth and fails the
    // read.
    for (std::size_t c = 0; c < widths.size(); ++c)
        if (widths[c] > 0.0f)
            table->SetColumnWidth(static_cast<int>(c + 1), widths[c]);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            table->Cell(static_cast<int>(r + 1), static_cast<int>(c + 1)) = rows[r][c];
    return table;
}

// A single part may hold up to 64 MiB, all the kept parts together 256 MiB, and a package at most
// 1000 entries.
constexpr zip_uint64_t kLargestPart = 64u << 20;
constexpr zip_uint64_t kLargestPackage = 256u << 20;
constexpr zip_int64_t kMostParts = 1000;

std::string readEntry(zip_t* archive, const char* name)
{
    zip_stat_t stat;
    // A part whose size is not known is treated as missing.
    if (zip_stat(archive, name, 0, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw Error(std::string("it has no ") + name);
    // The size is checked before any memory is taken for the part.
    if (stat.size > kLargestPart)
        throw Error(std::string(name) + " is too large");
    zip_file_t* file = zip_fopen(archive, name, 0);
    if (!file)
        throw Error(std::string("cannot read ") + name);
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    // A short read fails the part as well.
    if (read != static_cast<zip_int64_t>(stat.size))
        throw Error(std::string("cannot read ") + name);
    return bytes;
}

// The package's content types with the document part's as a document's (a
// template's part has the template's type).
std::string asDocumentsContentTypes(const std::string& contentTypes)
{
    // Every token is copied except the document part's Override, whose content type is replaced;
    // if there is none, one is added just before the root's end.
    QXmlStreamReader in(QByteArray::fromStdString(contentTypes));
    QByteArray bytes;
    QXmlStreamWriter out(&bytes);
    out.writeStartDocument("1.0", true);
    out.writeDefaultNamespace(kContentTypesNamespace); // readers of packages expect no prefix there
    bool overridden = false;
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartElement() && in.name() == u"Override"
            && in.attributes().value("PartName") == QLatin1StringView("/") + QLatin1StringView(kDocumentPart)) {
            overridden = true;
            // The input's own end element for this Override closes it through copyToken.
            out.writeStartElement(in.namespaceUri().toString(), "Override");
            out.writeAttribute("PartName", in.attributes().value("PartName").toString());
            out.writeAttribute("ContentType", kDocumentContentType);
        } else if (in.isEndElement() && in.name() == u"Types" && !overridden) {
            // Writes the missing Override, then the Types end element that this token stands for.
            out.writeStartElement(in.namespaceUri().toString(), "Override");
            out.writeAttribute("PartName", QLatin1StringView("/") + QLatin1StringView(kDocumentPart));
            out.writeAttribute("ContentType", kDocumentContentType);
            out.writeEndElement();
            out.writeEndElement();
        } else {
            copyToken(in, out);
        }
    }
    if (in.hasError())
        throw Error(std::string(kContentTypesPart) + " is damaged (" + in.errorString().toStdString() + ")");
    out.writeEndDocument();
    return bytes.toStdString();
}

// The parts of the package other than the document part, kept as they are.
std::vector<std::pair<std::string, std::string>> otherParts(zip_t* archive)
{
    // The entry count is checked before anything is read.
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    if (entries > kMostParts)
        throw Error("it holds too many parts");
    std::vector<std::pair<std::string, std::string>> parts;
    zip_uint64_t total = 0;
    for (zip_int64_t index = 0; index < entries; ++index) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(index), 0);
        // Directory entries, unnamed entries and the document part, which is generated again at
        // each save, are left out.
        if (!name || std::string_view(name).ends_with('/') || std::string_view(name) == kDocumentPart)
            continue;
        std::string bytes = readEntry(archive, name);
        // The running total is checked after each part, so reading fails as soon as the parts read
        // pass kLargestPackage.
        if ((total += bytes.size()) > kLargestPackage)
            throw Error("its parts are too large");
        if (std::string_view(name) == kContentTypesPart)
            bytes = asDocumentsContentTypes(bytes);
        parts.emplace_back(name, std::move(bytes));
    }
    return parts;
}

DocxFile readDocument(const std::string& xmlBytes)
{
    QXmlStreamReader xml(QByteArray::fromStdString(xmlBytes));
    DocxFile file;
    // The root must be w:document in the word-processing namespace, whatever its prefix.
    if (!xml.readNextStartElement() || xml.name() != u"document" || xml.namespaceUri() != QLatin1StringView(kWordNamespace))
        throw Error("it holds no word-processing document");
    while (xml.readNextStartElement()) {
        if (xml.name() != u"body") {
            xml.skipCurrentElement();
            continue;
        }
        // Only the body's paragraphs, tables and section properties are kept; any other element
        // and everything inside it is dropped and so is absent from the next save.
        while (xml.readNextStartElement()) {
            if (xml.name() == u"p")
                file.body.emplace_back(readParagraph(xml));
            else if (xml.name() == u"tbl")
                file.body.emplace_back(readTable(xml));
            else if (xml.name() == u"sectPr")
                file.formatting.sectionProperties = copyElement(xml);
            else
                xml.skipCurrentElement();
        }
    }
    // readNextStartElement also stops at a parse error, so the error is checked after the loops.
    if (xml.hasError())
        throw Error("its document is damaged (" + xml.errorString().toStdString() + ")");
    return file;
}

} // namespace

DocxFile ReadDocx(const std::string& path)
{
    int code = 0;
    // Opened read-only; the guard closes the archive on every path.
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
    try {
        // A failed open leaves only libzip's error code, turned into its message here.
        if (!archive) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            const std::string reason = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw Error(reason);
        }
        // The document part is read and parsed before the other parts.
        DocxFile file = readDocument(readEntry(archive.get(), kDocumentPart));
        file.formatting.parts = otherParts(archive.get());
        return file;
    } catch (const Error& e) {
        // Every reason is given with the path, as in "Cannot open "a.docx": it has no
        // word/document.xml."; exceptions other than Error pass unchanged.
        throw Error("Cannot open \"" + path + "\": " + e.what() + ".");
    }
}

} // namespace word
