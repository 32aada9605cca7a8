#pragma once
// Writes that tell the truth: each item goes to the unit alone, and each value the operator
// sets is judged by the unit's answer (confirmed, not taken, not answered). Values that cannot
// be sent are refused before anything goes out. The model's lists then hold what the unit
// answered, never what was only sent.

#include "device/WriteRules.h"
#include "device/ZOTzot.h"

#include <string>
#include <vector>

enum class TWriteResult {
    Confirmed,   // the unit answered with the value sent (or the same number)
    NotTaken,    // the unit answered with another value: the one it holds
    NotAnswered, // the request got no valid answer, or the unit answered "@@"
    NotSent,     // the write had stopped before this item (no answer, cancel)
};

// One judged item of a write. Texts in code page 1251.
struct TWrittenItem {
    std::string Name;
    std::string Sent;
    std::string Answered; // what the unit holds: its answer; empty without one
    TWriteResult Result = TWriteResult::NotSent;
};

struct TWriteOutcome {
    // The judged items in the order they were to be sent.
    std::vector<TWrittenItem> Items;
    // Names of the items (judged or not) whose request got a valid answer, in order: they
    // reached the unit.
    std::vector<std::string> Reached;
    // Every item was answered; false when the unit stopped answering or the write was cancelled
    // or refused.
    bool Complete = false;
    // The item whose request got no valid answer, when the unit stopped answering (it may or
    // may not have taken the value).
    std::string StoppedAt;
    bool Cancelled = false;
    // When set, nothing was sent: RefusedName's value cannot be sent for this reason.
    TUnsendable Refused = TUnsendable::None;
    std::string RefusedName;

    int32_t Count(TWriteResult result) const;
    // Complete, and every judged item confirmed.
    bool AllConfirmed() const;
    // The judged items not confirmed, in order.
    std::vector<TWrittenItem> Problems() const;
};

// Sends the items of list whose send flag is set (all when send is empty), one transaction
// each and in order, until one gets no valid answer or the driver's cancel control asks to
// stop (polled between items). Settable items (IsSettableVar) are judged. Each item answered
// with a value takes that value; a judged item without one (not answered, "@@", not sent) is
// left empty, since what the unit holds is not known. Nothing is sent when a value to send
// cannot be (Refused). The driver's progress bar follows the items, once over the whole write.
TWriteOutcome WriteConfirmed(TZOT& zot, TOPVarList& list, const std::vector<bool>& send = {});

// The groups as the pages write them. "Общее": the whole group, DATETIME only when the
// operator changed the date or time since the read (writing back the clock read earlier would
// set the unit's clock back). The others: the whole group or table.
TWriteOutcome WriteCommonConfirmed(TZOT& zot, bool clockChanged);
TWriteOutcome WriteNetConfirmed(TZOT& zot);
TWriteOutcome WriteSensorSetupConfirmed(TZOT& zot);
TWriteOutcome WriteSensorCoefsConfirmed(TZOT& zot);
// Sets the unit's clock: DATETIME alone. When the unit answered a clock, dateTime and the
// general group's DATETIME become it; otherwise both are left as they were.
TWriteOutcome WriteClockConfirmed(TZOT& zot, std::string& dateTime);

// The named values (code page 1251) written to the unit in the order given, each judged; the
// write of zotctl and of a configuration restore.
struct TNamedValue {
    std::string Name;
    std::string Value;
};
TWriteOutcome WriteValuesConfirmed(TZOT& zot, const std::vector<TNamedValue>& values);
