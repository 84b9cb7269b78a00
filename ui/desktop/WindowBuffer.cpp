#include "ui/desktop/WindowBuffer.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels refuse it
#endif
#endif

namespace {

void mapPagesAtOnce([[maybe_unused]] const uchar *bytes, [[maybe_unused]] qsizetype size)
{
#ifdef __linux__
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0 || size <= 0)
        return;
    // The whole pages inside the buffer; its first and last may share a
    // page with other memory, which is left as it is.
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const std::uintptr_t misalignment = reinterpret_cast<std::uintptr_t>(bytes) % page;
    const std::uintptr_t skip = misalignment == 0 ? 0 : page - misalignment;
    const auto length = static_cast<std::uintptr_t>(size);
    if (length <= skip)
        return;
    const std::uintptr_t wholePages = (length - skip) / page * page;
    if (wholePages > 0) {
        // Only a hint: refused (an older kernel), the pages come as touched.
        ::madvise(const_cast<uchar *>(bytes) + skip, wholePages, MADV_POPULATE_WRITE);
    }
#endif
}

} // namespace

void prepareWindowBuffer(QWidget &window)
{
    if (!window.isWindow())
        return;
    window.winId(); // the native window, and with it the buffer's store
    QBackingStore *store = window.backingStore();
    if (!store)
        return;
    // The size the first paint asks for; the paint then keeps this buffer.
    store->resize(window.size());
    auto *image = dynamic_cast<QImage *>(store->paintDevice());
    if (image && !image->isNull())
        mapPagesAtOnce(image->constBits(), image->sizeInBytes());
}
