/*
 * Probes unit numbers from first to last, one per Step, asking each for SERIALN and keeping the
 * number and answer of each unit that replies. Done turns true after the last number, or once the
 * port is unavailable or the line not leased; other failed probes just move on.
 */
#include "device/UnitSearch.h"

#include <stdexcept>

bool ValidSearchRange(int32_t first, int32_t last) {
    return SearchLowest <= first && first <= last && last <= SearchHighest;
}

TUnitSearch::TUnitSearch(TOpenProtocolDriver& driver, int32_t first, int32_t last)
    : driver_(driver), first_(first), last_(last), next_(first) {
    if (!ValidSearchRange(first, last)) throw std::invalid_argument("unit search range");
}

bool TUnitSearch::Done() const {
    return next_ > last_ || fault_ != TLinkFault::None;
}

bool TUnitSearch::Step() {
    if (Done()) return false;
    const uint8_t number = Current();
    // Advanced before the probe, so a unit that does not answer is still passed.
    ++next_;
    TOPVarList list;
    list.AddVar("SERIALN", "", "");
    // One request moves no bar; the caller shows how far the search is.
    IProgressBar* const bar = driver_.ProgressBar();
    driver_.SetProgressBar(nullptr);
    const bool answered = driver_.ProbeVars(number, list);
    driver_.SetProgressBar(bar);
    if (answered) {
        found_.push_back({number, list.Locate(0)->Value});
        return true;
    }
    const TLinkFault fault = driver_.LastFault();
    if (fault == TLinkFault::PortUnavailable || fault == TLinkFault::LineNotLeased) fault_ = fault;
    return false;
}
