#include "ado/SqliteServer.h"

#include <utility>

namespace ado {

// Function-local, so that a server made during static initialisation finds
// the slot ready.
const SqliteServer*& SqliteServer::current()
{
    static const SqliteServer* serving = nullptr;
    return serving;
}

SqliteServer::SqliteServer() : previous_(std::exchange(current(), this)) {}

SqliteServer::~SqliteServer()
{
    current() = previous_;
}

const SqliteServer* SqliteServer::Current()
{
    return current();
}

} // namespace ado
