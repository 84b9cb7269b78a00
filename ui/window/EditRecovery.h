#pragma once

class CDIZaRuviDlg;

// Offers the changes that an editor of the window's deck made and did not
// save before it ended (a crash, a kill, a lost display, a power cut), from
// the journal it left. Runs at start-up once the deck is loaded.
//
// A journal whose editor still runs is that editor's, and is left alone. One
// that starts from the content on disk is offered: Yes replays it into the
// list as one undoable step, with the form's unapplied values, and writes
// nothing to the deck; No sets it aside in the state folder; Cancel leaves it
// for the next start. One that starts from other content, or cannot be read,
// is set aside and the user told where. Journals set aside are kept for 30
// days.
void OfferRecoveredEdits(CDIZaRuviDlg &window);
