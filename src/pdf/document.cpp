#include "pdf/document.h"

#include "pdf/layout_node.h"

#include <optional>

namespace pdf {

using detail::FlowItem;
using detail::FramePtr;
using detail::kEpsilon;

namespace {

struct PageRecord {
    const Section* section = nullptr;
    double headerHeight = 0;
    double footerHeight = 0;
    std::vector<detail::Placement> placements;
};

FramePtr layoutPageBlock(const PageBlockBuilder& builder, const PageContext& pc, double width,
                         const detail::LayoutContext& ctx) {
    if (!builder)
        return detail::emptyFrame(width, 0);
    return detail::layoutBlock(builder(pc), detail::Constraints::tight(width), ctx);
}

const FlowItem* nextContent(const std::vector<FlowItem>& items, size_t i) {
    for (size_t k = i + 1; k < items.size(); ++k)
        if (items[k].kind == FlowItem::Kind::Content)
            return &items[k];
    return nullptr;
}

}  // namespace

// Places the flow items of one section on pages. Header and footer heights are
// measured with a guessed page count; the document checks the guess afterwards.
class Paginator {
public:
    Paginator(const Section& section, const detail::LayoutContext& ctx, int guessedCount,
              std::vector<PageRecord>& pages)
        : m_section(section),
          m_format(section.m_format),
          m_ctx(ctx),
          m_guessedCount(guessedCount),
          m_pages(pages) {}

    void run(const std::vector<FlowItem>& items) {
        startPage();
        for (size_t i = 0; i < items.size() && !m_closed; ++i) {
            const FlowItem& item = items[i];
            switch (item.kind) {
                case FlowItem::Kind::RepeatBegin:
                    m_repeat = item;
                    break;
                case FlowItem::Kind::RepeatEnd:
                    m_repeat.reset();
                    break;
                case FlowItem::Kind::Space:
                    placeSpace(item);
                    break;
                case FlowItem::Kind::Content:
                    placeContent(item, nextContent(items, i));
                    break;
            }
        }
    }

private:
    void startPage() {
        PageRecord rec;
        rec.section = &m_section;
        const int number = int(m_pages.size()) + 1;
        const PageContext pc{number, std::max(m_guessedCount, number)};
        const double w = m_format.contentWidth();
        rec.headerHeight = layoutPageBlock(m_section.m_header, pc, w, m_ctx)->height;
        rec.footerHeight = layoutPageBlock(m_section.m_footer, pc, w, m_ctx)->height;
        m_top = m_format.margins.top + rec.headerHeight;
        m_bottom = m_format.height - m_format.margins.bottom - rec.footerHeight;
        m_y = m_top;
        m_pages.push_back(std::move(rec));
        m_breakPending = false;
        if (m_repeat)
            put(m_repeat->frame, m_repeat->x);
        m_contentStart = m_y;
    }

    // Whether anything but a repeated header took room on this page, so that a
    // fresh page would offer more.
    bool pageUsed() const { return m_y > m_contentStart + kEpsilon; }

    void ensurePage() {
        if (m_breakPending)
            startPage();
    }

    // The room of a new page of this section for content below a repeated header.
    double freshRoom() const { return m_bottom - m_top - (m_repeat ? m_repeat->height : 0); }

    void placeSpace(const FlowItem& item) {
        if (m_breakPending)
            return;  // no space at the top of a continued page
        if (item.height <= m_bottom - m_y + kEpsilon) {
            m_y += item.height;
        } else if (m_section.m_singlePage) {
            m_closed = true;
        } else {
            m_breakPending = true;
        }
    }

    void placeContent(FlowItem item, const FlowItem* next) {
        for (;;) {
            ensurePage();
            if (item.atPageTop && !pageUsed()) {
                item.frame = std::move(item.atPageTop);
                item.height = item.frame->height;
            }
            const double avail = m_bottom - m_y;
            if (item.height <= avail + kEpsilon) {
                if (item.keepWithNext && next && pageUsed() && !m_section.m_singlePage) {
                    const double following = std::min(next->height, freshRoom() - item.height);
                    if (item.height + following > avail + kEpsilon) {
                        m_breakPending = true;
                        continue;
                    }
                }
                put(item.frame, item.x);
                return;
            }
            if (m_section.m_singlePage) {
                if (!(item.splittable && putFirstPart(item, avail)))
                    putClipped(item, avail);
                m_closed = true;
                return;
            }
            if (pageUsed()) {
                // Only a row that no page could hold is cut where it stands.
                const bool cutHere =
                    item.splittable && item.splitInPlace && item.height > freshRoom() + kEpsilon;
                if (!(cutHere && putFirstPart(item, avail))) {
                    m_breakPending = true;
                    continue;
                }
            } else if (!(item.splittable && putFirstPart(item, avail))) {
                // Cutting it would drop what lies below the page's end without a word.
                throw AppException(QStringLiteral(
                    "The document holds a block taller than a page that cannot be divided"));
            }
            // The first part is on this page; the rest, if any, goes on.
            if (!item.frame)
                return;
            m_breakPending = true;
        }
    }

    // Puts the part of `item` that fits and leaves the rest in it (a null frame
    // when nothing is left). False when no part fits.
    bool putFirstPart(FlowItem& item, double avail) {
        detail::SplitFrames parts = item.frame->split(avail);
        if (!parts.first)
            return false;
        put(parts.first, item.x);
        // What runs on is the rest of the row as placed, never its page-top form.
        item.atPageTop = nullptr;
        item.frame = parts.rest;
        item.height = parts.rest ? parts.rest->height : 0;
        return true;
    }

    void put(const FramePtr& frame, double x) {
        m_pages.back().placements.push_back(
            {frame, QPointF(m_format.margins.left + x, m_y), std::nullopt});
        m_y += frame->height;
    }

    void putClipped(const FlowItem& item, double avail) {
        m_pages.back().placements.push_back(
            {item.frame, QPointF(m_format.margins.left + item.x, m_y),
             QRectF(m_format.margins.left, m_y, m_format.contentWidth(), avail)});
        m_y = m_bottom;
    }

    const Section& m_section;
    const PageFormat& m_format;
    const detail::LayoutContext& m_ctx;
    int m_guessedCount;
    std::vector<PageRecord>& m_pages;

    std::optional<FlowItem> m_repeat;
    double m_top = 0;
    double m_bottom = 0;
    double m_y = 0;
    double m_contentStart = 0;
    bool m_breakPending = false;
    bool m_closed = false;
};

Section& Document::addSection(const PageFormat& format) {
    return m_sections.emplace_back(Section(format, false));
}

Section& Document::addPage(const PageFormat& format) {
    return m_sections.emplace_back(Section(format, true));
}

LaidOutDocument Document::layout() const {
    // Every text is laid out before a text outside the set is refused, so that the error
    // names the first record that holds one and counts the others.
    detail::InvalidTexts invalid;
    const detail::LayoutContext ctx{m_characters, &invalid};
    std::vector<std::vector<FlowItem>> flows;
    for (const Section& s : m_sections) {
        auto& items = flows.emplace_back();
        for (const Block& b : s.m_content)
            if (!b.isEmpty())
                b.node()->flow(s.m_format.contentWidth(), ctx, items);
    }

    // Headers and footers are laid out once every page exists; when the real
    // page count changes their height, the pages are placed again with it.
    constexpr int kRounds = 4;
    int guessedCount = 1;
    std::vector<PageRecord> pages;
    std::vector<std::pair<FramePtr, FramePtr>> decorations;
    for (int round = 0; round < kRounds; ++round) {
        pages.clear();
        for (size_t i = 0; i < m_sections.size(); ++i)
            Paginator(m_sections[i], ctx, guessedCount, pages).run(flows[i]);
        const int total = int(pages.size());
        decorations.clear();
        bool settled = true;
        for (int n = 0; n < total; ++n) {
            const PageRecord& rec = pages[size_t(n)];
            const PageContext pc{n + 1, total};
            const double w = rec.section->format().contentWidth();
            auto header = layoutPageBlock(rec.section->m_header, pc, w, ctx);
            auto footer = layoutPageBlock(rec.section->m_footer, pc, w, ctx);
            settled &= std::abs(header->height - rec.headerHeight) < kEpsilon &&
                       std::abs(footer->height - rec.footerHeight) < kEpsilon;
            decorations.emplace_back(std::move(header), std::move(footer));
        }
        if (settled || total == guessedCount)
            break;
        guessedCount = total;
    }
    if (!invalid.isEmpty())
        invalid.raise();

    LaidOutDocument out;
    out.pages.reserve(pages.size());
    for (size_t n = 0; n < pages.size(); ++n) {
        PageRecord& rec = pages[n];
        const PageFormat& f = rec.section->format();
        auto& [header, footer] = decorations[n];
        auto plan = std::make_shared<detail::PagePlan>();
        plan->placements = std::move(rec.placements);
        plan->placements.push_back({std::move(header), QPointF(f.margins.left, f.margins.top), {}});
        const double footerTop = f.height - f.margins.bottom - footer->height;
        plan->placements.push_back({std::move(footer), QPointF(f.margins.left, footerTop), {}});
        out.pages.emplace_back(f.width, f.height, std::move(plan));
    }
    return out;
}

LaidOutPage::LaidOutPage(double width, double height, std::shared_ptr<const detail::PagePlan> plan)
    : width(width), height(height), m_plan(std::move(plan)) {}

void LaidOutPage::paint(std::vector<DrawOp>& out) const {
    detail::Painter painter(out);
    if (m_plan)
        detail::paintPlacements(painter, m_plan->placements);
}

std::vector<DrawOp> LaidOutPage::ops() const {
    std::vector<DrawOp> out;
    paint(out);
    return out;
}

QByteArray Document::toPdf(const WriteOptions& options) const {
    return writePdf(layout(), options);
}

}  // namespace pdf
