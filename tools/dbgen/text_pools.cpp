/*
 * Holds the fixed texts that generated rows can be built from, such as people, addresses,
 * subjects, expenses and events. Each accessor builds its list on the first call and afterwards
 * returns a reference to that same constant list, which stays valid until the program ends. Small
 * helpers turn UTF-16 literals into QString records, and people's names and subject codes also
 * pass through asciiFold to get a plain ASCII form. Entry order matters wherever a list goes to
 * RandomSource::pick: adding, removing or moving an entry changes what a given seed produces, and
 * an empty list would make it divide by zero.
 */
#include "text_pools.h"

#include <array>

namespace dbgen::pools {

namespace {

// Takes UTF-16 literals so that the accented letters do not depend on the compiler's narrow
// character set. Each item must end in a zero, as literals do, because fromUtf16 gets no length
// and reads up to it.
QStringList list(std::initializer_list<const char16_t*> items) {
    QStringList out;
    out.reserve(qsizetype(items.size()));
    for (const char16_t* s : items) out.append(QString::fromUtf16(s));
    return out;
}

// Pairs each name with its folded, lower-case form, in the order given: "José" gets "jose", "Weiß"
// gets "weiss" and "Þórsson" gets "thorsson". The folded form is not a unique key, since "Inès"
// and "Inês" both give "ines".
QList<Name> names(std::initializer_list<const char16_t*> items) {
    QList<Name> out;
    for (const QString& s : list(items)) out.append({s, asciiFold(s).toLower()});
    return out;
}

}  // namespace

// Works through the text one UTF-16 unit at a time and returns only ASCII. ASCII passes unchanged,
// the letters in the switch are spelled out, accented letters lose their mark, and whatever is
// left is dropped. The result can therefore be longer than the input ("Weiß" becomes "Weiss"),
// shorter, or empty.
QString asciiFold(const QString& text) {
    QString out;
    // Only a first guess at the size; the two-letter replacements may make the string grow past
    // it.
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.append(c);
            continue;
        }
        // These letters have no Unicode decomposition, so without their own cases the step after
        // the switch would drop them and "Søren" would become "Sren". Each case uses continue to
        // go on to the next character; only the default case leaves the switch and reaches the
        // decomposition.
        switch (u) {
            case u'ß':
                out.append(QStringLiteral("ss"));
                continue;
            case u'æ':
                out.append(QStringLiteral("ae"));
                continue;
            case u'Æ':
                out.append(QStringLiteral("Ae"));
                continue;
            case u'ø':
                out.append(u'o');
                continue;
            case u'Ø':
                out.append(u'O');
                continue;
            case u'þ':
                out.append(QStringLiteral("th"));
                continue;
            case u'Þ':
                out.append(QStringLiteral("Th"));
                continue;
            case u'ð':
                out.append(u'd');
                continue;
            case u'Ð':
                out.append(u'D');
                continue;
            default:
                break;
        }
        // Accented letters decompose into the base letter and a mark.
        const QString d = c.decomposition();
        // The first character of a decomposition is the base letter: "é" splits into "e" and an
        // acute accent, and only the "e" is kept. A character with no decomposition, or whose base
        // is not ASCII, adds nothing.
        if (!d.isEmpty() && d.at(0).unicode() < 0x80)
            out.append(d.at(0));
    }
    return out;
}

// The function-local static is initialised once even if several threads call at the same time, and
// is constant afterwards, so callers can share the reference without a lock. The other lists here
// work the same way. New names must stay within Latin-1.
const QList<Name>& maleFirstNames() {
    static const QList<Name> v = names({
        u"Ahmed",  u"Ali",    u"Hassan", u"Omar",    u"Bilal",  u"Usman",    u"Zain",     u"Imran",
        u"Faisal", u"Hamza",  u"James",  u"Daniel",  u"Thomas", u"Lucas",    u"Noah",     u"Liam",
        u"Ethan",  u"Samuel", u"José",   u"André",   u"Jérôme", u"François", u"Björn",    u"Søren",
        u"Jürgen", u"Ángel",  u"Raúl",   u"Joaquín", u"Iñigo",  u"Rémi",     u"Stéphane", u"Håkon",
        u"Mário",  u"João",   u"Óscar",  u"Nicolás", u"Loïc",   u"Gérard",   u"Ümit",     u"Thór",
    });
    return v;
}

const QList<Name>& femaleFirstNames() {
    static const QList<Name> v = names({
        u"Ayesha", u"Fatima", u"Zara",   u"Hira",   u"Sana",   u"Maryam",    u"Alina",  u"Mahnoor",
        u"Emma",   u"Olivia", u"Sophia", u"Mia",    u"Grace",  u"Hannah",    u"Ava",    u"Ruby",
        u"Zoë",    u"Chloé",  u"Inès",   u"Noémie", u"Hélène", u"Amélie",    u"Åsa",    u"Sigrún",
        u"María",  u"Lucía",  u"Begoña", u"Núria",  u"Inês",   u"Françoise", u"Renée",  u"Maëlle",
        u"Anaïs",  u"Léa",    u"Élodie", u"Dörte",  u"Ingrid", u"Ana",       u"Marthe", u"Sølvi",
    });
    return v;
}

// These 45 names with the 40 male and 40 female first names make 3,600 different full names, so a
// larger school cannot avoid repeats by drawing on these lists alone.
const QList<Name>& lastNames() {
    static const QList<Name> v = names({
        u"Khan",      u"Ahmed",     u"Malik",    u"Qureshi",    u"Siddiqui",   u"Hussain",
        u"Chaudhry",  u"Sheikh",    u"Butt",     u"Raza",       u"Smith",      u"Johnson",
        u"Brown",     u"Taylor",    u"Wilson",   u"Clarke",     u"Evans",      u"Walker",
        u"Muñoz",     u"Peña",      u"Núñez",    u"Ibáñez",     u"García",     u"Sørensen",
        u"Müller",    u"Schäfer",   u"Köhler",   u"Weiß",       u"Lefèvre",    u"Béranger",
        u"Gonçalves", u"Magalhães", u"Åberg",    u"Østergaard", u"Fernández",  u"Pérez",
        u"Rodríguez", u"Dubois",    u"Ólafsson", u"Þórsson",    u"Jónsdóttir", u"Brontë",
        u"Zürcher",   u"Løvland",   u"Fæhn",
    });
    return v;
}

const QStringList& streets() {
    static const QStringList v = list({
        u"Canal Road",
        u"Mall Road",
        u"Jail Road",
        u"Main Boulevard",
        u"Park Lane",
        u"Station Road",
        u"Rue de la Paix",
        u"Avenida São João",
        u"Königstraße",
        u"Calle Peñalver",
        u"Øster Allé",
        u"Rue Molière",
        u"Gulberg Street",
        u"Church Road",
    });
    return v;
}

// As long as streets(), but the two do not match by position: "Rue de la Paix" has the same index
// as "Peshawar".
const QStringList& cities() {
    static const QStringList v = list({
        u"Lahore",
        u"Karachi",
        u"Islamabad",
        u"Rawalpindi",
        u"Multan",
        u"Faisalabad",
        u"Peshawar",
        u"Montréal",
        u"São Paulo",
        u"Zürich",
        u"Málaga",
        u"København",
        u"Tromsø",
        u"Genève",
    });
    return v;
}

const QStringList& occupations() {
    static const QStringList v = list({
        u"Engineer",
        u"Doctor",
        u"Teacher",
        u"Shopkeeper",
        u"Accountant",
        u"Banker",
        u"Farmer",
        u"Pharmacist",
        u"Civil Servant",
        u"Architect",
        u"Nurse",
        u"Lawyer",
        u"Chef pâtissier",
        u"Café owner",
        u"Electrician",
        u"Software Developer",
    });
    return v;
}

// Plain text with no link to subjects(), even where an entry names a subject.
const QStringList& qualifications() {
    static const QStringList v = list({
        u"B.Ed",
        u"M.Ed",
        u"M.Sc. Mathematics",
        u"M.A. English",
        u"B.Sc. Physics",
        u"Ph.D. Chemistry",
        u"M.Phil. Urdu",
        u"M.Sc. Computer Science",
        u"B.A. Fine Arts",
        u"Maîtrise de Lettres",
        u"M.A. Éducation",
    });
    return v;
}

const QStringList& classDescriptions() {
    static const QStringList v = list({
        u"Morning shift",
        u"Science group",
        u"Arts group",
        u"Ground floor, east wing",
        u"First floor, near the library",
        u"Bilingual section (English/Français)",
    });
    return v;
}

// The last entry contains an apostrophe, so it has to reach SQL as a bound value and not be pasted
// into a statement.
const QStringList& registrationRemarks() {
    static const QStringList v = list({
        u"Admission test passed",
        u"Transferred from another school",
        u"Documents pending",
        u"Birth certificate received",
        u"Transféré de l'École Sainte-Anne",
    });
    return v;
}

// The number is the share of the fee still to be paid, not the part taken off: 0.9 turns a fee of
// 1000 into 900, and the full waiver is 0.0. Code that divides by it has to allow for that zero.
const QList<Concession>& concessions() {
    static const QList<Concession> v = {
        {QStringLiteral("Sibling discount"), 0.9},
        {QStringLiteral("Scholarship 50%"), 0.5},
        {QStringLiteral("Staff child concession"), 0.75},
        {QStringLiteral("Fee waived for sports excellence"), 0.0},
        {QString::fromUtf16(u"Réduction famille nombreuse"), 0.85},
    };
    return v;
}

// The list is built by a lambda called on the spot, because each record needs a code worked out
// from its name. The literals in items are copied into QStrings, so nothing refers to that
// temporary list afterwards.
const QList<Subject>& subjects() {
    static const QList<Subject> v = [] {
        const QList<std::pair<const char16_t*, const char16_t*>> items = {
            {u"Mathematics", u"Numbers, algebra and geometry"},
            {u"English", u"Reading, writing and grammar"},
            {u"Urdu", u"Language and literature"},
            {u"Science", u"General science"},
            {u"Physics", u"Mechanics, heat, light and electricity"},
            {u"Chemistry", u"Matter and its reactions"},
            {u"Biology", u"Living things"},
            {u"Computer Science", u"Programming and computer skills"},
            {u"Islamiyat", u"Islamic studies"},
            {u"Pakistan Studies", u"History and geography of Pakistan"},
            {u"History", u"World history"},
            {u"Geography", u"Physical and human geography"},
            {u"Art", u"Drawing, painting and crafts"},
            {u"Physical Education", u"Sports and fitness"},
            {u"French", u"Langue française"},
            {u"German", u"Deutsch für Anfänger"},
            {u"Spanish", u"Español básico"},
            {u"Économie", u"Economics"},
            {u"Music", u"Singing and instruments"},
            {u"Environmental Studies", u"Nature and the environment"},
            {u"General Knowledge", u"The world around us"},
            {u"Accounting", u"Book-keeping and accounts"},
            {u"Statistics", u"Data and probability"},
            {u"Ethics", u"Values and citizenship"},
        };
        QList<Subject> out;
        for (const auto& [name, description] : items) {
            const QString n = QString::fromUtf16(name);
            // The code is the first four letters of the folded name in capitals: "Computer
            // Science" gives "COMP", "Économie" gives "ECON", and the shorter "Art" gives just
            // "ART". Folding comes first to keep the code ASCII, and spaces go before the cut so
            // that a short first word would be filled up from the next one. Names can share a
            // code: "Physics" and "Physical Education" both give "PHYS".
            out.append(
                {n, asciiFold(n).remove(u' ').left(4).toUpper(), QString::fromUtf16(description)});
        }
        return out;
    }();
    return v;
}

// Holds 24 different colours as #RRGGBB, as many as subjects() has entries, so an index into one
// list is also valid in the other.
const QStringList& colours() {
    static const QStringList v = list({
        u"#E91E63", u"#4CAF50", u"#2196F3", u"#FF9800", u"#9C27B0", u"#00BCD4",
        u"#795548", u"#607D8B", u"#F44336", u"#3F51B5", u"#8BC34A", u"#FFC107",
        u"#009688", u"#673AB7", u"#CDDC39", u"#FF5722", u"#03A9F4", u"#744DA9",
        u"#107C10", u"#D13438", u"#0078D4", u"#CA5010", u"#8764B8", u"#038387",
    });
    return v;
}

namespace {
// The three strings are the title, the description and the tag, told apart only by position. An
// entry with fewer still compiles and leaves null pointers for the rest, so write out all three.
QList<Titled> titled(std::initializer_list<std::array<const char16_t*, 3>> items) {
    QList<Titled> out;
    for (const auto& [t, d, tag] : items)
        out.append({QString::fromUtf16(t), QString::fromUtf16(d), QString::fromUtf16(tag)});
    return out;
}
}  // namespace

// The tag is the expense category, one of six, and must be spelled alike in each entry of a group.
// An even pick favours the larger groups: Infrastructure has 4 of the 22 entries, about 18%, and
// Transport 3, about 14%.
const QList<Titled>& expenses() {
    static const QList<Titled> v = titled({
        {u"New classroom furniture", u"Desks and chairs for two classrooms", u"Infrastructure"},
        {u"Roof repair of Block B", u"Leaking roof over the science labs", u"Infrastructure"},
        {u"Science lab renovation", u"New benches, sinks and gas points", u"Infrastructure"},
        {u"Boundary wall extension", u"Wall along the playground", u"Infrastructure"},
        {u"Electricity bill", u"Monthly electricity charges", u"Utilities"},
        {u"Water bill", u"Monthly water charges", u"Utilities"},
        {u"Gas bill", u"Monthly gas charges", u"Utilities"},
        {u"Internet service", u"Fibre connection for the computer lab", u"Utilities"},
        {u"Whiteboard markers", u"Markers and dusters for every class", u"Supplies"},
        {u"Printer paper", u"A4 paper for the office and exams", u"Supplies"},
        {u"Lab chemicals", u"Reagents for chemistry practicals", u"Supplies"},
        {u"Library books", u"New titles, including Les Misérables", u"Supplies"},
        {u"Generator servicing", u"Quarterly service and oil change", u"Maintenance"},
        {u"Air-conditioner repair", u"Staff room unit", u"Maintenance"},
        {u"Plumbing work", u"Washrooms of the junior block", u"Maintenance"},
        {u"Painting of corridors", u"Two coats, main building", u"Maintenance"},
        {u"School bus fuel", u"Diesel for the three buses", u"Transport"},
        {u"Van maintenance", u"Tyres and brakes", u"Transport"},
        {u"Field trip bus hire", u"Trip to the museum", u"Transport"},
        {u"Sports day prizes", u"Medals and trophies", u"Other"},
        {u"Staff refreshments", u"Tea, biscuits and café crème", u"Other"},
        {u"Prize distribution ceremony", u"Stage, sound and décor", u"Other"},
    });
    return v;
}

// No vendor is tied to a kind of expense, so independent picks can put "Bright Paints" on a gas
// bill.
const QStringList& vendors() {
    static const QStringList v = list({
        u"Müller Supplies",
        u"Café Olé Catering",
        u"Al-Noor Traders",
        u"Crescent Stationers",
        u"Sørensen & Co.",
        u"Peña Electric",
        u"City Fuel Station",
        u"Bright Paints",
        u"Núñez Plumbing",
        u"Lahore Electric Supply Company",
        u"Ittefaq Furniture",
        u"Librairie Molière",
    });
    return v;
}

// Tags here are lower-case words (sports, meeting, exam, education, calendar), a different set
// from the capitalised categories of expenses(), although both fill the same record type. There
// are 18 entries against a default of 20 events, so titles taken only from here must repeat in a
// default run.
const QList<Titled>& events() {
    static const QList<Titled> v = titled({
        {u"Annual Sports Day", u"Races, relays and the tug of war on the main ground", u"sports"},
        {u"Parent-Teacher Meeting", u"Progress reports are discussed with parents", u"meeting"},
        {u"Mid-Term Examinations", u"Written papers for every class", u"exam"},
        {u"Science Fair", u"Projects by the senior classes", u"education"},
        {u"Independence Day Celebration", u"Flag hoisting, songs and speeches", u"calendar"},
        {u"Spring Concert", u"The school choir and orchestra perform", u"calendar"},
        {u"Book Fair", u"Publishers bring books for every age", u"education"},
        {u"Staff Meeting", u"Planning of the coming term", u"meeting"},
        {u"Final Examinations", u"End-of-year papers", u"exam"},
        {u"Winter Break", u"The school is closed", u"calendar"},
        {u"Quiz Competition", u"Inter-house general knowledge quiz", u"education"},
        {u"Football Tournament", u"Inter-school matches", u"sports"},
        {u"Cricket Match", u"Teachers against the senior students", u"sports"},
        {u"Fête de la Musique", u"Music in the courtyard, organised by the French club",
         u"calendar"},
        {u"Career Counselling Day", u"Talks by engineers, doctors and a pâtissier", u"education"},
        {u"Health Check-up Camp", u"Eye and dental check-ups", u"calendar"},
        {u"Debate Competition", u"Topic: \"Technology in the classroom\"", u"education"},
        {u"Board Meeting", u"Budget and fees for next year", u"meeting"},
    });
    return v;
}

}  // namespace dbgen::pools
