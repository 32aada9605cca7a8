/*
 * Sends list items to the unit one per transaction, judges the settable ones by the unit's answer
 * and collects the results in a TWriteOutcome. Every value is checked before the first send, so a
 * refused value means nothing went out. WriteConfirmed sets the overall progress itself while each
 * transaction runs with the driver's bar detached. The group writers and WriteValuesConfirmed only
 * choose the list and which items go.
 */
#include "device/ConfirmedWrite.h"

#include <algorithm>

namespace {

// One item's write transaction, the driver's progress bar kept for the whole write.
bool WriteOne(TOpenProtocolDriver& driver, uint8_t unit, TOPVarList& one) {
    // Detached for the one transaction and restored after, so only WriteConfirmed's SetProgress
    // calls move it over the whole write.
    IProgressBar* bar = driver.ProgressBar();
    driver.SetProgressBar(nullptr);
    const bool answered = driver.WriteVars(unit, one);
    driver.SetProgressBar(bar);
    return answered;
}

} // namespace

int32_t TWriteOutcome::Count(TWriteResult result) const {
    return static_cast<int32_t>(
        std::ranges::count(Items, result, &TWrittenItem::Result));
}

bool TWriteOutcome::AllConfirmed() const {
    // True when Complete is set and no items were judged.
    return Complete && Count(TWriteResult::Confirmed) == static_cast<int32_t>(Items.size());
}

std::vector<TWrittenItem> TWriteOutcome::Problems() const {
    std::vector<TWrittenItem> problems;
    for (const TWrittenItem& item : Items)
        if (item.Result != TWriteResult::Confirmed) problems.push_back(item);
    return problems;
}

TWriteOutcome WriteConfirmed(TZOT& zot, TOPVarList& list, const std::vector<bool>& send) {
    TWriteOutcome outcome;
    std::vector<int32_t> positions;
    // An empty send selects every item; when send is shorter than the list, items past its end are
    // not sent.
    for (int32_t p = 0; p < list.Count(); ++p)
        if (send.empty() || (static_cast<size_t>(p) < send.size() && send[p]))
            positions.push_back(p);
    // The first refused value ends the write with Complete false and no items.
    for (int32_t p : positions) {
        const TOPVarListItem& item = *list.Locate(p);
        outcome.Refused = CheckValue(item.Name, item.Value);
        if (outcome.Refused != TUnsendable::None) {
            outcome.RefusedName = item.Name;
            return outcome;
        }
    }

    TOpenProtocolDriver* driver = zot.Driver();
    bool stopped = false;
    for (size_t k = 0; k < positions.size(); ++k) {
        TOPVarListItem& item = *list.Locate(positions[k]);
        TWrittenItem written{item.Name, item.Value, "", TWriteResult::NotSent};
        // Polled only between items, so the first item always goes out; once stopped, every later
        // item stays NotSent.
        if (!stopped && k > 0 && driver != nullptr && driver->CancelRequested())
            outcome.Cancelled = stopped = true;
        if (!stopped) {
            TOPVarList one;
            one.AddVar(item.Name, item.Qualifier, item.Value);
            const bool answered = driver != nullptr && WriteOne(*driver, zot.DeviceNumber(), one);
            if (!answered) {
                stopped = true;
                outcome.StoppedAt = item.Name;
                outcome.Cancelled = driver != nullptr && driver->Cancelled();
                written.Result = TWriteResult::NotAnswered;
            } else {
                outcome.Reached.push_back(item.Name);
                // An "@@" answer reached the unit but carried no value: not answered, yet the
                // write goes on.
                if (driver->NoValueAnswers().empty()) {
                    written.Answered = one.Locate(0)->Value;
                    written.Result = SameWrittenValue(item.Name, item.Value, written.Answered)
                                         ? TWriteResult::Confirmed
                                         : TWriteResult::NotTaken;
                    // The list takes the answer even when it differs from what was sent.
                    item.Value = written.Answered;
                } else {
                    written.Result = TWriteResult::NotAnswered;
                }
            }
            if (driver != nullptr)
                driver->SetProgress(static_cast<int32_t>((k + 1) * 100 / positions.size()));
        }
        // Items that are not settable are sent but neither judged nor cleared.
        if (!IsSettableVar(item.Name)) continue;
        if (written.Result == TWriteResult::NotAnswered || written.Result == TWriteResult::NotSent)
            item.Value.clear();
        outcome.Items.push_back(std::move(written));
    }
    if (driver != nullptr) driver->ResetProgress();
    // Only no answer or a cancel stops the write; "@@" answers leave Complete true.
    outcome.Complete = !stopped;
    return outcome;
}

TWriteOutcome WriteCommonConfirmed(TZOT& zot, bool clockChanged) {
    TOPVarList& list = *zot.CommonVarList;
    std::vector<bool> send(list.Count(), true);
    // Position 0 is DATETIME; every other item of the group is sent.
    send[0] = clockChanged; // DATETIME
    return WriteConfirmed(zot, list, send);
}

TWriteOutcome WriteNetConfirmed(TZOT& zot) {
    return WriteConfirmed(zot, *zot.NetSettingsVarList);
}

TWriteOutcome WriteSensorSetupConfirmed(TZOT& zot) {
    return WriteConfirmed(zot, *zot.SensorSetupVarList);
}

TWriteOutcome WriteSensorCoefsConfirmed(TZOT& zot) {
    return WriteConfirmed(zot, *zot.SensorCoefVarList);
}

TWriteOutcome WriteClockConfirmed(TZOT& zot, std::string& dateTime) {
    TOPVarList clock;
    clock.AddVar(zot.CommonVarList->Locate(0)->Name, "", dateTime); // DATETIME
    TWriteOutcome outcome = WriteConfirmed(zot, clock);
    // Updated only when the item was judged and carried an answer.
    if (!outcome.Items.empty() && !outcome.Items[0].Answered.empty()) {
        dateTime = outcome.Items[0].Answered;
        zot.CommonVarList->Locate(0)->Value = dateTime;
    }
    return outcome;
}

TWriteOutcome WriteValuesConfirmed(TZOT& zot, const std::vector<TNamedValue>& values) {
    TOPVarList list;
    for (const TNamedValue& v : values)
        list.AddVar(v.Name, "", v.Value);
    return WriteConfirmed(zot, list);
}
