#include "platform/MessageText.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::wstring_view kClosing = L"，。、：；！？）」』”’》〉】.,:;!?)]}";
constexpr std::wstring_view kOpening = L"（「『“‘《〈【([{";

bool IsWide(wchar_t c) { return c >= 0x2E80; }  // CJK and full-width forms: a line may break beside them

// Whether a line may end after text[i] (and the next one begin with text[i + 1]).
bool BreakAfter(std::wstring_view text, std::size_t i) {
    if (i + 1 >= text.size()) return false;
    const wchar_t c = text[i], next = text[i + 1];
    if (kClosing.find(next) != std::wstring_view::npos) return false;
    if (c == L'\\' || c == L'/' || c == L' ') return true;
    if (kOpening.find(c) != std::wstring_view::npos) return false;
    return IsWide(c) || IsWide(next);
}

// One paragraph (no "\n") in lines no wider than maxWidth.
std::vector<std::wstring> Wrap(std::wstring_view paragraph, const MeasureLine& measure, int maxWidth) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start < paragraph.size()) {
        // The longest piece from start that fits, then back to the last
        // place a line may end; one character at least, so that it ends.
        std::size_t end = start + 1;
        while (end < paragraph.size() && measure(paragraph.substr(start, end + 1 - start)) <= maxWidth) ++end;
        if (end < paragraph.size() && paragraph[end] != L' ') {
            for (std::size_t i = end; i > start + 1; --i) {
                if (BreakAfter(paragraph, i - 1)) {
                    end = i;
                    break;
                }
            }
        }
        // Blanks where the line breaks are shown on neither line.
        std::size_t next = end;
        if (end < paragraph.size()) {
            while (end > start + 1 && paragraph[end - 1] == L' ') --end;
            while (next < paragraph.size() && paragraph[next] == L' ') ++next;
        }
        lines.emplace_back(paragraph.substr(start, end - start));
        start = next;
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace

int WidestUnbreakableRun(std::wstring_view text, const MeasureLine& measure) {
    int widest = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != L' ' && text[i] != L'\n' && !IsWide(text[i])) continue;
        if (i > start) widest = std::max(widest, measure(text.substr(start, i - start)));
        start = i + 1;
    }
    return widest;
}

std::wstring FitMessageText(std::wstring_view text, const MeasureLine& measure, int maxWidth, int maxLines) {
    std::vector<std::vector<std::wstring>> paragraphs;
    bool changed = false;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        const std::wstring_view paragraph = text.substr(start, end - start);
        if (measure(paragraph) > maxWidth) {
            paragraphs.push_back(Wrap(paragraph, measure, maxWidth));
            changed = true;
        } else {
            paragraphs.push_back({std::wstring(paragraph)});
        }
        if (end == text.size()) break;
        start = end + 1;
    }

    const auto count = [&] {
        std::size_t n = 0;
        for (const auto& p : paragraphs) n += p.size();
        return n;
    };
    // The middle of the longest paragraph gives way, one line at a time: its
    // first and last lines stay, with one line "…" for what was left out.
    constexpr wchar_t kLeftOut[] = L"…";
    const auto leftOut = [&](const std::vector<std::wstring>& lines) {
        for (std::size_t i = 1; i + 1 < lines.size(); ++i)
            if (lines[i] == kLeftOut) return i;
        return std::size_t{0};
    };
    const auto canShrink = [&](const std::vector<std::wstring>& lines) {
        return lines.size() > 3 || (lines.size() == 3 && leftOut(lines) == 0);
    };
    while (count() > static_cast<std::size_t>(std::max(maxLines, 1))) {
        std::vector<std::wstring>* longest = nullptr;
        for (auto& p : paragraphs)
            if (canShrink(p) && (!longest || p.size() > longest->size())) longest = &p;
        if (!longest) break;  // nothing more to leave out
        std::vector<std::wstring>& lines = *longest;
        const std::size_t at = leftOut(lines);
        if (at == 0) {
            lines[lines.size() / 2] = kLeftOut;
        } else {
            // From the longer side, so that both ends keep about as much.
            const bool before = at - 1 > 0 && at > lines.size() - 1 - at;
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(before ? at - 1 : at + 1));
        }
        changed = true;
    }
    if (!changed) return std::wstring(text);

    std::wstring fitted;
    bool first = true;
    for (const auto& p : paragraphs) {
        for (const std::wstring& line : p) {
            if (!first) fitted += L'\n';
            first = false;
            fitted += line;
        }
    }
    return fitted;
}
