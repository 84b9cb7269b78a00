#pragma once

class QWidget;

// Makes the buffer the top-level `window` paints into before it is first
// shown, and has the system map its pages in one call. The first paint
// fills the whole buffer; touched a page at a time, each page costs a fault,
// which on a virtual machine added more to the start-up than the painting
// itself. Does nothing where the buffer is not an image in the process's
// memory, or where the system offers no such call.
void prepareWindowBuffer(QWidget &window);
