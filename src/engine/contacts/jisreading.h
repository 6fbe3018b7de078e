// What the EUC-JP and ISO-2022-JP readers share: the walk over the page's bytes and the
// text they make of it.
#pragma once

#include "engine/contacts/jischars.h"
#include "engine/contacts/jistext.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace lumio::contacts {

// `Reader` reads one character (or escape) at pos_ with its ReadOne().
template <class Reader>
class JisReading {
public:
    explicit JisReading(std::string_view body) : body_(body) { result_.text.reserve(body.size() * 3 / 2); }

    JisText Read()
    {
        while (pos_ < body_.size() && !cut_)
            static_cast<Reader*>(this)->ReadOne();
        return std::move(result_);
    }

protected:
    static constexpr char16_t kReplacement = 0xFFFD;

    unsigned char At(std::size_t offset) const { return static_cast<unsigned char>(body_[pos_ + offset]); }
    bool Has(std::size_t count) const { return body_.size() - pos_ >= count; }

    void Take(char16_t ch, std::size_t length)
    {
        AppendUtf8(result_.text, ch);
        pos_ += length;
    }

    // What is left is the start of a character whose end was cut off.
    void Cut()
    {
        AppendUtf8(result_.text, kReplacement);
        cut_ = true;
    }

    void Fail(std::size_t length)
    {
        result_.clean = false;
        Take(kReplacement, length);
    }

    std::string_view body_;
    std::size_t pos_ = 0;
    bool cut_ = false;
    JisText result_;
};

} // namespace lumio::contacts
