#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The words the generated rows are made of. Plain English and Urdu names sit
// beside accented European ones (Zoë, José Muñoz, Ana Sørensen); every text is
// within Latin-1.
namespace dbgen::pools {

// A name with the ASCII form used for e-mail addresses (José -> jose).
struct Name {
    QString text;
    QString ascii;
};

const QList<Name>& maleFirstNames();
const QList<Name>& femaleFirstNames();
const QList<Name>& lastNames();

const QStringList& streets();
const QStringList& cities();
const QStringList& occupations();
const QStringList& qualifications();
const QStringList& classDescriptions();
const QStringList& registrationRemarks();

// A fee concession: the remark and the share of the class fee that is paid.
struct Concession {
    QString remark;
    double factor;
};
const QList<Concession>& concessions();

struct Subject {
    QString name;
    QString code;
    QString description;
};
const QList<Subject>& subjects();
// "#RRGGBB"
const QStringList& colours();

struct Titled {
    QString title;
    QString description;
    QString tag;  // an expense's category, an event's icon
};
// Expense titles with their category ("Infrastructure", "Utilities", ...).
const QList<Titled>& expenses();
const QStringList& vendors();
// Event titles with their icon ("calendar", "education", "sports", ...).
const QList<Titled>& events();

// The ASCII form of a Latin-1 text: accents dropped, ß as ss, æ as ae, ø as o.
QString asciiFold(const QString& text);

}  // namespace dbgen::pools
