// The embedded database's server side serves every SQLite session of a
// process that links it: the database layer hands each new session to the
// SqliteServer held here from static initialisation on.
#include "EmbeddedServer.h"

#include "ado/ConnectionString.h"
#include "ado/SqliteServer.h"

namespace {

class EmbeddedSessions final : public ado::SqliteServer {
public:
    void OpenSession(sqlite3* session, const ado::ConnectionString& settings) const override
    {
        embedded::OpenSession(session, embedded::AccountOf(settings.valueOr("User ID", "")));
    }
};

const EmbeddedSessions serving;

} // namespace

// Named to the linker by every program that links the server side (its
// CMake target), so that this file, which nothing else refers to, is linked
// and its server made.
extern "C" {
extern const bool tavrin_embedded_sessions;
const bool tavrin_embedded_sessions = true;
}
