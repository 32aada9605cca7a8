/*
 * Turns the outcome of a confirmed write into zotctl's output and exit status, and checks values
 * typed on the command line before a write. SendableValue converts a UTF-8 value to code page 1251
 * and throws ECtlUsage when the value cannot be sent. ReportWrite first rejects a value the write
 * refused, then fails through the context when the write stopped part-way. Otherwise it prints
 * each item's answered value and lists on standard error the items the unit did not take.
 */
#include "CtlWriteReport.h"

#include "CtlOutput.h"

#include <iostream>

namespace {

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + Utf8(name);
    return text.empty() ? "none" : text;
}

} // namespace

std::string SendableValue(const std::string& name, const std::string& utf8) {
    std::string cp1251;
    // The name goes back to code page 1251 for the check, and the message below keeps the UTF-8
    // name.
    const TUnsendable why = CheckOperatorValue(Cp1251(name), utf8, cp1251);
    if (why != TUnsendable::None)
        throw ECtlUsage("the value of " + name + " cannot be sent: " + UnsendableText(why));
    return cp1251;
}

int ReportWrite(TCtlContext& context, const TWriteOutcome& outcome, const std::string& doing) {
    if (outcome.Refused != TUnsendable::None)
        throw ECtlUsage("the value of " + Utf8(outcome.RefusedName) +
                        " cannot be sent: " + UnsendableText(outcome.Refused));
    // A write that stopped part-way is handed to Require with false. The message names where the
    // write stopped, how many items reached the unit and which items were never sent, for example
    // "… at DATETIME; 1 reached the unit: DURATIONTIME; not sent: none".
    if (!outcome.Complete) {
        const std::string stopped = Utf8(outcome.StoppedAt);
        std::string notSent;
        for (const TWrittenItem& item : outcome.Items)
            if (item.Result == TWriteResult::NotSent)
                notSent += (notSent.empty() ? "" : ", ") + Utf8(item.Name);
        context.Require(false, doing + (outcome.Cancelled ? " (cancelled)" : "") +
                                   (stopped.empty() ? "" : " at " + stopped) + "; " +
                                   std::to_string(outcome.Reached.size()) +
                                   " reached the unit: " + Joined(outcome.Reached) +
                                   "; not sent: " + (notSent.empty() ? "none" : notSent));
    }
    TCtlPairs pairs;
    for (const TWrittenItem& item : outcome.Items)
        pairs.emplace_back(Utf8(item.Name), Utf8(item.Answered));
    PrintPairs(context, pairs);
    for (const TWrittenItem& item : outcome.Problems()) {
        std::cerr << "zotctl: " << Utf8(item.Name) << ": sent '" << Utf8(item.Sent) << "', ";
        if (item.Result == TWriteResult::NotTaken)
            std::cerr << "the unit kept '" << Utf8(item.Answered) << "'\n";
        else
            std::cerr << "the unit answered no value (@@)\n";
    }
    // All values are printed either way; a single unconfirmed item is enough to make the status
    // ExitNotTaken (3).
    return outcome.AllConfirmed() ? 0 : ExitNotTaken;
}
