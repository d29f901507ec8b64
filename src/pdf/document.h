#pragma once

#include "pdf/blocks.h"
#include "pdf/laid_out.h"
#include "pdf/pdf_writer.h"
#include "pdf/table.h"
#include "pdf/text_encoding.h"

#include <QByteArray>

#include <deque>
#include <functional>
#include <vector>

namespace pdf {

// Where a header or footer is drawn: numbers count every page of the document.
struct PageContext {
    int pageNumber = 1;  // from 1
    int pageCount = 1;
};
using PageBlockBuilder = std::function<Block(const PageContext&)>;

// A run of pages of one format. A flowing section continues its content on as
// many pages as it needs; a single-page section cuts what does not fit.
class Section {
public:
    Section& add(Block block) {
        m_content.push_back(std::move(block));
        return *this;
    }
    // Called for every page of the section once all pages exist.
    Section& header(PageBlockBuilder builder) {
        m_header = std::move(builder);
        return *this;
    }
    Section& footer(PageBlockBuilder builder) {
        m_footer = std::move(builder);
        return *this;
    }
    const PageFormat& format() const { return m_format; }

private:
    friend class Document;
    friend class Paginator;
    Section(PageFormat format, bool singlePage) : m_format(format), m_singlePage(singlePage) {}

    PageFormat m_format;
    bool m_singlePage;
    std::vector<Block> m_content;
    PageBlockBuilder m_header;
    PageBlockBuilder m_footer;
};

// A document of sections, each starting on a new page. Build it, lay it out
// (which checks every character), then write the laid-out pages to bytes:
//
//     pdf::Document doc(pdf::CharacterSet::Latin1);
//     auto& s = doc.addSection(pdf::PageFormat::a4(pdf::Orientation::Portrait,
//                                                  pdf::EdgeInsets::all(20)));
//     s.footer([](const pdf::PageContext& p) {
//         return pdf::Text(QStringLiteral("Page %1 of %2").arg(p.pageNumber).arg(p.pageCount));
//     });
//     s.add(pdf::Text("Report", {.font = pdf::Font::HelveticaBold, .size = 20}));
//     QByteArray bytes = doc.toPdf();
class Document {
public:
    explicit Document(CharacterSet characters) : m_characters(characters) {}

    // References stay valid while the document lives.
    Section& addSection(const PageFormat& format);
    Section& addPage(const PageFormat& format);

    CharacterSet characters() const { return m_characters; }

    // Lays out every page, headers and footers included. Throws
    // InvalidCharactersError when a text holds a character outside the set.
    LaidOutDocument layout() const;
    // layout(), then writePdf().
    QByteArray toPdf(const WriteOptions& options = {}) const;

private:
    CharacterSet m_characters;
    std::deque<Section> m_sections;
};

}  // namespace pdf
