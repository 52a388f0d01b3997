#pragma once
// The procedural syntax node classes that several grammars build for stored-routine statements
// (CALL, PREPARE, RETURN, GET DIAGNOSTICS, KILL, cursors, cursor FOR loops, condition guards,
// labels, GOTO, nested subprograms). Readers recognise them by class name, so the names and
// argument names are fixed. Five of them render their own SQL through Expr::sql.
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::dialects {

// Keys of these nodes that no built-in class has, interned once.
namespace procedural_keys {
inline const sqlkit::ArgKey kAssignments = sqlkit::ArgKey::intern("assignments");
inline const sqlkit::ArgKey kVariables = sqlkit::ArgKey::intern("variables");
inline const sqlkit::ArgKey kCallArgs = sqlkit::ArgKey::intern("call_args");
inline const sqlkit::ArgKey kDynamicSql = sqlkit::ArgKey::intern("dynamic_sql");
inline const sqlkit::ArgKey kUsingVars = sqlkit::ArgKey::intern("using_vars");
}  // namespace procedural_keys

// The fourteen classes, in declaration order. All derive directly from sqlkit's Expression and
// report the module "ostrel.lineage.parser.dialects._shared".
struct ProceduralNodes {
  const sqlkit::NodeClass* Call;               // this*, expressions; own renderer
  const sqlkit::NodeClass* Prepare;            // this*, expression*
  const sqlkit::NodeClass* DeallocatePrepare;  // this*
  const sqlkit::NodeClass* ReturnStmt;         // this*; own renderer
  const sqlkit::NodeClass* GetDiagnostics;     // this, condition, assignments*; own renderer
  const sqlkit::NodeClass* Kill;               // this*, kind
  const sqlkit::NodeClass* CursorDef;          // this*, expression*, params; own renderer
  const sqlkit::NodeClass* CursorFetch;  // this*, variables*, bulk_collect, limit; own renderer
  const sqlkit::NodeClass* ForLoop;      // this*, expression*, body, call_args, dynamic_sql,
                                         // using_vars
  const sqlkit::NodeClass* Condition;    // this*; not sqlkit's own Condition
  const sqlkit::NodeClass* Label;        // this*
  const sqlkit::NodeClass* Goto;         // this*
  const sqlkit::NodeClass* NestedSubprogram;  // this*, expression, kind
  // An exception handler of a block: what it catches, as written, and the Block it runs.
  const sqlkit::NodeClass* Handler;  // this*, body
};

// Registers the classes once per process (thread-safe) and returns them. Call, Prepare,
// DeallocatePrepare and Kill enter sqlkit's node namespace (find_node_class) only where it has no
// class of that name: with sqlkit's own Kill, `Kill` here stays outside it. The other ten never
// enter it, so sqlkit's own Condition stays what the namespace holds.
const ProceduralNodes& procedural_nodes();

// The installation step itself, for the grammars' registration functions.
inline void install_procedural_nodes() { procedural_nodes(); }

}  // namespace ostrel::lineage::parser::dialects
