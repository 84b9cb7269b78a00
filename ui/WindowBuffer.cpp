#include "ui/WindowBuffer.h"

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
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto start = reinterpret_cast<std::uintptr_t>(bytes);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + static_cast<std::uintptr_t>(size)) / page * page;
    if (end > first) {
        // Only a hint: refused (an older kernel), the pages come as touched.
        ::madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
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
