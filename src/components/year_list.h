#pragma once

namespace fluent {
class ComboBox;
}  // namespace fluent

// Today's year, as the year lists and the "current year" of the filters count it.
int currentYear();

// Fills a year list with the five years around today's, two before and two
// after, whenever today's year is not the one it was filled for; so a list
// drawn again after New Year counts from the new year. The box shows `chosen`.
class YearList {
public:
    void fill(fluent::ComboBox* box, int chosen);

private:
    int m_around = 0;
};
