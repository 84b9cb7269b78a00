#pragma once

#include <functional>
#include <string>
#include <string_view>

// The content of a file to be written, handed out in pieces as it is
// written, so that a large deck is never built whole in memory on its way to
// the disk.
class ContentSource
{
public:
    // Takes one piece; false stops the content there (a write failed).
    using Sink = std::function<bool(std::string_view piece)>;

    virtual ~ContentSource() = default;
    // Hands `sink` every byte of the content, in order, in pieces of any
    // size; the same bytes each time it is called. False when `sink` stopped
    // it.
    virtual bool writeTo(const Sink &sink) const = 0;

    // The whole content at once, for a caller that needs it whole.
    std::string bytes() const;
};

// Bytes already held whole.
class BytesSource final : public ContentSource
{
public:
    explicit BytesSource(std::string_view bytes) : m_bytes(bytes) {}
    bool writeTo(const Sink &sink) const override { return m_bytes.empty() || sink(m_bytes); }

private:
    std::string_view m_bytes;
};
