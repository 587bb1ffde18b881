// The word processor's automation server: the application object (ProgID
// "Word.Application.8") and the objects it hands out, each a thin view of
// the document model of word/Application.h.
#include "WordProcessor_i.h"

#include "com/Automation.h"
#include "com/ServerModule.h"
#include "win32/Resources.h"
#include "word/Application.h"

#include <functional>
#include <memory>
#include <string>

namespace {

// Declared ahead of the classes because Give hands it to every object it makes, while its
// definition at the end of the namespace needs every class complete.
extern com::ServerModule Module;

// Runs a member's work, turning the word processor's refusals into the
// member's error information.
template <class Object, class Work>
HRESULT Guarded(Object& object, Work&& work)
{
    // Any std::exception becomes the object's error, not only word::Error. The work returns
    // nothing, so success is always S_OK.
    try {
        work();
        return S_OK;
    } catch (const std::exception& e) {
        return object.Fail(e.what());
    }
}

// Hands a new object to a caller's [out, retval] slot.
template <class T, class... Args>
HRESULT Give(IDispatch** slot, Args&&... args)
{
    // A null slot is refused before any object is made. Detach passes the new object's reference
    // to the caller, so the caller owns it.
    if (!slot)
        return E_POINTER;
    *slot = T::New(&Module, std::forward<Args>(args)...).Detach();
    return S_OK;
}

bool IsMissing(const VARIANT& value)
{
    // A by-reference variant is unwrapped one level first. An omitted optional automation argument
    // arrives as VT_ERROR with DISP_E_PARAMNOTFOUND.
    const VARIANT& v = value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal ? *value.pvarVal : value;
    return v.vt == VT_EMPTY || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND);
}

// An optional argument as a truth value (missing: fallback); numbers count
// as true when not zero, as the word processor's save options do.
bool TruthOf(const VARIANT& value, bool fallback)
{
    // An omitted argument never reaches the conversion, so it cannot fail there.
    if (IsMissing(value))
        return fallback;
    CComVariant converted;
    // A value that does not convert to VT_BOOL raises word::Error, which the caller's Guarded
    // turns into the member's failure.
    if (FAILED(VariantChangeType(&converted, &value, 0, VT_BOOL)))
        throw word::Error("The argument is no truth value.");
    // The test is against VARIANT_FALSE, not VARIANT_TRUE, so any non-zero value counts as true.
    // For example 2 converts to a non-zero boolVal and gives true, and 0 gives false.
    return converted.boolVal != VARIANT_FALSE;
}

// Each server object reports through Fail, which the guard calls. A report
// makes objects by the thousand (a cell and its range for every text), and
// the library is the server's own: all objects of an interface share its
// type information.
template <class T, class Dual>
class ServerObject : public com::AutomationObject<T, Dual> {
public:
    // The result of this->Error is what Guarded returns to the client, so a refusal and its
    // description travel together.
    HRESULT Fail(const std::string& description) { return this->Error(description); }

protected:
    // One cache per ServerObject instantiation, so each class has its own, shared by all of that
    // class's objects.
    com::TypeInfoCache& DispatchTypeInfo() override
    {
        // The function-local static is built on first use, once, even with concurrent first calls,
        // and lives until the module unloads.
        static com::TypeInfoCache shared{Dual::TypeLibrary, Dual::InterfaceId};
        return shared;
    }
};

class CApplication;

// Where in the model an object stands: the word processor, and as far as
// the object reaches, its document, table and cell.
struct Place {
    // Shared owners: every object made from a place keeps the word processor, document and table
    // alive while it exists.
    std::shared_ptr<word::Application> application;
    std::shared_ptr<word::Document> document;
    std::shared_ptr<word::Table> table;
    // The cell's row and column count from 1. They stay 0 where the place reaches no cell; a
    // column place sets only column.
    int row = 0;
    int column = 0;
};

// The place of a document (at its insertion point).
Place DocumentPlace(std::shared_ptr<word::Application> application, std::shared_ptr<word::Document> document)
{
    // Table stays null, so a range made from this place inserts at the document's insertion point.
    Place place;
    place.application = std::move(application);
    place.document = std::move(document);
    return place;
}

// A stretch of a document into which text is inserted: the insertion point
// of a document (no table), or the text of a cell.
class CRange final : public ServerObject<CRange, IWordRange> {
public:
    explicit CRange(Place place) : place_(std::move(place)) {}

    HRESULT InsertAfter(BSTR text) override
    {
        return Guarded(*this, [&] {
            const std::string added = com::BstrToString(text);
            // A cell takes the text appended as is, line feeds included. Only the document's
            // InsertText splits it into paragraphs.
            if (place_.table)
                place_.table->Cell(place_.row, place_.column) += added;
            else
                place_.document->InsertText(added);
            // Both branches mark the document changed and refresh the display. If the insertion
            // throws, neither step runs.
            place_.document->MarkChanged();
            place_.application->Refresh();
        });
    }

    // The document whose insertion point this is; none for a cell.
    const word::Document* InsertionPointOf() const { return place_.table ? nullptr : place_.document.get(); }

private:
    Place place_;
};

class CCell final : public ServerObject<CCell, IWordCell> {
public:
    explicit CCell(Place place) : place_(std::move(place)) {}

    // The range shares the cell's place, so text inserted through it goes into this cell.
    HRESULT get_Range(IDispatch** range) override { return Give<CRange>(range, place_); }

private:
    Place place_;
};

class CColumn final : public ServerObject<CColumn, IWordColumn> {
public:
    explicit CColumn(Place place) : place_(std::move(place)) {}

    HRESULT put_Width(FLOAT points) override
    {
        return Guarded(*this, [&] {
            // Whatever SetColumnWidth raises becomes the member's failure, and the document is
            // then not marked changed.
            place_.table->SetColumnWidth(place_.column, points);
            place_.document->MarkChanged();
        });
    }

    HRESULT get_Next(IDispatch** column) override
    {
        // Asking past the last column fails. In a 3-column table, column 2 gives column 3, and
        // column 3 gives this failure.
        if (place_.column >= place_.table->Columns())
            return Fail("The requested member of the collection does not exist.");
        Place next = place_;
        ++next.column;
        return Give<CColumn>(column, std::move(next));
    }

private:
    Place place_;
};

class CColumns final : public ServerObject<CColumns, IWordColumns> {
public:
    explicit CColumns(Place place) : place_(std::move(place)) {}

    HRESULT get_First(IDispatch** column) override
    {
        // First is always column 1, which every table has, since AddTable refuses fewer than one
        // column.
        Place first = place_;
        first.column = 1;
        return Give<CColumn>(column, std::move(first));
    }

private:
    Place place_;
};

class CTable final : public ServerObject<CTable, IWordTable> {
public:
    explicit CTable(Place place) : place_(std::move(place)) {}

    HRESULT Cell(LONG row, LONG column, IDispatch** cell) override
    {
        // Both numbers are checked against 1..Rows() and 1..Columns() before the narrowing casts
        // below, so they fit an int.
        if (row < 1 || row > place_.table->Rows() || column < 1 || column > place_.table->Columns())
            return Fail("The requested member of the collection does not exist.");
        Place at = place_;
        at.row = static_cast<int>(row);
        at.column = static_cast<int>(column);
        return Give<CCell>(cell, std::move(at));
    }

    HRESULT get_Columns(IDispatch** columns) override { return Give<CColumns>(columns, place_); }

private:
    Place place_;
};

class CTables final : public ServerObject<CTables, IWordTables> {
public:
    explicit CTables(Place place) : place_(std::move(place)) {}

    HRESULT Add(IDispatch* range, LONG rows, LONG columns, VARIANT, VARIANT, IDispatch** table) override
    {
        if (!table)
            return E_POINTER;
        *table = nullptr;
        // A missing range and an object without IWordRange both get the same failure.
        CComPtr<IWordRange> target;
        if (!range || FAILED(range->QueryInterface(IID_IWordRange, target.putVoid())))
            return Fail("The range is not a range of this word processor.");
        // A cell's range gives null, and so does a range of another document; neither matches, so
        // a table goes only at this document's insertion point.
        if (static_cast<CRange*>(target.get())->InsertionPointOf() != place_.document.get())
            return Fail("A table can only be added at the insertion point of its document.");
        Place added = place_;
        const HRESULT result = Guarded(*this, [&] {
            // AddTable raises word::Error for a size out of range, and Guarded reports it. The
            // table object is then never made.
            added.table = place_.document->AddTable(static_cast<int>(rows), static_cast<int>(columns));
            place_.application->Refresh();
        });
        // The table object is handed out only after AddTable and Refresh both succeed; on failure
        // the slot stays null.
        return FAILED(result) ? result : Give<CTable>(table, std::move(added));
    }

private:
    Place place_;
};

class CSelection final : public ServerObject<CSelection, IWordSelection> {
public:
    explicit CSelection(Place place) : place_(std::move(place)) {}

    HRESULT get_Tables(IDispatch** tables) override { return Give<CTables>(tables, place_); }
    HRESULT get_Range(IDispatch** range) override { return Give<CRange>(range, place_); }
    HRESULT Collapse(VARIANT) override
    {
        // The direction argument is ignored: the insertion point always moves to the end of the
        // body.
        place_.document->CollapseInsertionToEnd();
        return S_OK;
    }

private:
    Place place_;
};

class CApplication final : public ServerObject<CApplication, IWordApplication> {
public:
    // A word processor started by a client.
    CApplication() : application_(word::Application::Start()) {}
    // Wraps a running word processor, as a document's Application property does, instead of
    // starting another one.
    explicit CApplication(std::shared_ptr<word::Application> application) : application_(std::move(application)) {}

    HRESULT get_Selection(IDispatch** selection) override
    {
        // Null when the word processor has no document, so a selection needs an open one.
        const auto document = application_->ActiveDocument();
        if (!document)
            return Fail("This command is not available because no document is open.");
        return Give<CSelection>(selection, DocumentPlace(application_, document));
    }

    HRESULT get_Documents(IDispatch** documents) override;

    HRESULT get_Visible(VARIANT_BOOL* visible) override
    {
        if (!visible)
            return E_POINTER;
        *visible = application_->Visible() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    HRESULT put_Visible(VARIANT_BOOL visible) override
    {
        return Guarded(*this, [&] { application_->SetVisible(visible != VARIANT_FALSE); });
    }

    HRESULT Activate() override
    {
        application_->Activate();
        return S_OK;
    }

    HRESULT Quit(VARIANT saveChanges, VARIANT, VARIANT) override
    {
        // An omitted argument saves, and 0 drops the changes. A refused save choice raises Error,
        // which comes back as this member's failure.
        return Guarded(*this, [&] { application_->Quit(TruthOf(saveChanges, true)); });
    }

private:
    std::shared_ptr<word::Application> application_;
};

class CDocument final : public ServerObject<CDocument, IWordDocument> {
public:
    explicit CDocument(Place place) : place_(std::move(place)) {}

    HRESULT get_Application(IDispatch** application) override
    {
        // Passes the document's word processor to CApplication's wrapping constructor, so the
        // client gets the same running instance.
        return Give<CApplication>(application, place_.application);
    }
    HRESULT put_ShowSpellingErrors(VARIANT_BOOL show) override
    {
        place_.document->ShowSpellingErrors = show != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT put_ShowGrammaticalErrors(VARIANT_BOOL show) override
    {
        place_.document->ShowGrammaticalErrors = show != VARIANT_FALSE;
        return S_OK;
    }

private:
    Place place_;
};

class CDocuments final : public ServerObject<CDocuments, IWordDocuments> {
public:
    explicit CDocuments(std::shared_ptr<word::Application> application) : application_(std::move(application)) {}

    // Only the template name is read; the other three arguments are ignored.
    HRESULT Add(VARIANT templateName, VARIANT, VARIANT, VARIANT, IDispatch** document) override
    {
        if (!document)
            return E_POINTER;
        *document = nullptr;
        std::shared_ptr<word::Document> added;
        const HRESULT result = Guarded(*this, [&] {
            std::string path;
            // An omitted name leaves the path empty, which AddDocument takes as an empty document.
            if (!IsMissing(templateName)) {
                CComVariant text;
                if (FAILED(VariantChangeType(&text, &templateName, 0, VT_BSTR)))
                    throw word::Error("The template name is no text.");
                path = com::BstrToString(text.bstrVal);
            }
            added = application_->AddDocument(path);
        });
        // The document object is made only once AddDocument has succeeded.
        return FAILED(result) ? result : Give<CDocument>(document, DocumentPlace(application_, added));
    }

private:
    std::shared_ptr<word::Application> application_;
};

// Defined here because CDocuments must be complete before Give can construct it.
HRESULT CApplication::get_Documents(IDispatch** documents) { return Give<CDocuments>(documents, application_); }

// Only the application class can be created from outside; every other object is reached through
// it. Creation uses the default constructor, which starts a new word processor.
com::ServerModule Module{{
    com::ClassOf<CApplication>(
        {.clsid = CLSID_Application, .progId = "Word.Application.8", .description = "Word processor application"}),
}};

} // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return Module.GetClassObject(clsid, riid, object);
}

extern "C" HRESULT DllCanUnloadNow() { return Module.CanUnloadNow(); }

extern "C" HRESULT DllRegisterServer() { return Module.RegisterServer(CurrentModule()); }

extern "C" HRESULT DllUnregisterServer()
{
    // Unregistering also removes the type library's registration.
    return Module.UnregisterServer(CurrentModule(), com::TypeLibraryRegistration::Remove);
}
