#pragma once
// A prepared action statement (ADO's Command with Prepared set): translated and
// prepared once, then run again and again with new values for its "?"
// parameters. Work-table refills that write one row per purchase line use it,
// so that two hundred thousand rows cost one preparation, not two hundred
// thousand.
#include <memory>
#include <string>

#include "platform/ado/ado.h"

namespace ado {

class Command {
public:
    // Translates and prepares the statement (Jet dialect) on the connection.
    // Only a single action statement is accepted ("Insert Into ... Values
    // (?, ?)", "Update ...", "Delete * From ..."): anything else raises
    // VbError(SyntaxError); a statement the database refuses raises its error.
    Command(Connection& connection, const std::string& jetSql);
    ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Runs the statement with the values bound to its parameters in order;
    // returns the rows affected. An error raises and leaves the command ready
    // for the next run.
    long Execute(const Params& params);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace ado
