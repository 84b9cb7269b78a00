#pragma once

// The wait cursor over every window of the program while an operation the
// user started holds the event loop, from construction to destruction, so
// that no early return or exception can leave it up. Spans nest.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// The normal pointer for as long as it lives, over whatever busy spans are
// open: a box that asks the user something in the middle of an operation is
// answered with the pointer of a window that takes input. Without a busy span
// it changes nothing.
class NormalCursor
{
public:
    NormalCursor();
    ~NormalCursor();
    NormalCursor(const NormalCursor &) = delete;
    NormalCursor &operator=(const NormalCursor &) = delete;

private:
    bool m_shown = false;
};
