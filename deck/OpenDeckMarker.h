#pragma once

#include "deck/ProcessIdentity.h"

#include <string>
#include <vector>

// A deck open in an editor is marked, so that a second editor started on the
// same deck can say so before the user edits it twice. The mark is a hidden
// file beside the deck (found the same however the deck's path is written:
// through a link, relatively, or by another spelling of its folder), or in
// the user's state folder where the deck's folder takes no new files. It
// lists the editors that have the deck open, one process identity a line;
// one that no longer runs is no longer listed.
class OpenDeckMarker
{
public:
    // `stateFolder`: the user's folder for program state, where the mark
    // goes when the deck's folder refuses it; empty when there is none.
    OpenDeckMarker(std::string deck, std::string stateFolder);
    // Takes this editor off the mark; the mark goes with the last one.
    ~OpenDeckMarker();
    OpenDeckMarker(const OpenDeckMarker &) = delete;
    OpenDeckMarker &operator=(const OpenDeckMarker &) = delete;

    // The other editors, still running, that have the deck open.
    std::vector<ProcessIdentity> othersWithTheDeckOpen() const;
    // Puts this editor on the mark. False when no mark could be written
    // (the deck is then simply not marked).
    bool markOpen();

    // Where the mark of `deck` lives: beside it, and in `stateFolder`.
    static std::string besideDeck(const std::string &deck);
    static std::string inStateFolder(const std::string &deck, const std::string &stateFolder);

private:
    std::vector<std::string> places() const;
    // Rewrites the mark at `path` with the running editors other than this
    // one, and this one when `withThisOne`; true when that was written.
    bool rewrite(const std::string &path, bool withThisOne) const;

    std::string m_deck;
    std::string m_stateFolder;
    ProcessIdentity m_self;
    std::string m_markedAt; // where this editor is on the mark, once it is
};
