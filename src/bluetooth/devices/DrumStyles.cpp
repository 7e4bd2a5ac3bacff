/*
 * Builds the tables of drum styles that the amplifier models offer. A table takes one of two
 * shapes: a flat list, where a style's position is its number, or categories that carry a number
 * with each style. count() works on both, and a table with no categories is read as flat. The
 * order of entries is therefore data: moving or inserting one renumbers those after it.
 */
#include "bluetooth/devices/DrumStyles.h"

int DrumStyles::count() const {
    // A default-constructed table has neither names nor categories, so it counts as flat and gives
    // 0.
    if (!isCategorised()) return int(names.size());
    int n = 0;
    for (const auto& c : categories) n += int(c.second.size());
    return n;
}

DrumStyles DrumStyles::flat(QStringList list) {
    DrumStyles s;
    s.names = std::move(list);
    return s;
}

DrumStyles DrumStyles::categorised(bool withMetronome) {
    // A name alone does not identify a style: "Fast" stands under both Metal and Jazz. With the
    // metronome category the two are numbers 31 and 46.
    static const std::vector<std::pair<QString, QStringList>> table = {
        {"Metronome",
         {"M1 - 4/4 4th", "M2 - 4/4 8th", "M3 - 4/4 16th", "M4 - 4/4 2nd Tri", "M5 - 4/4 4th Tri",
          "M6 - 4/4 8th Tri", "M7 - 3/4 4th", "M8 - 3/4 8th"}},
        {"Rock",
         {"Standard", "Swing Rock", "Power Beat", "Smooth", "Mega Drive", "Hard Rock", "Boogie"}},
        {"Country",
         {"Walk Line", "Blue Grass", "Country", "Waltz", "Train", "Country Rock", "Slowly"}},
        {"Blues", {"Slow Blues", "Chicago", "R&B", "Blues Rock", "Road Train", "Shuffle"}},
        {"Metal", {"2X Bass", "Close Beat", "Heavy Bass", "Fast", "Holy Case", "Open Hat", "Epic"}},
        {"Funk", {"Bounce", "East Coast", "New Mann", "R&B Funk", "80s Funk", "Soul", "Uncle Jam"}},
        {"Jazz",
         {"Blues Jazz", "Classic 1", "Classic 2", "Easy Jazz", "Fast", "Walking", "Smooth"}},
        {"Ballad",
         {"Bluesy", "Grooves", "Ballad Rock", "Slow Rock", "Tutorial", "R&B Ballad", "Gospel"}},
        {"Pop",
         {"Beach Side", "Big City", "Funky Pop", "Modern", "School Pop", "Motown", "Resistor"}},
        {"Reggae",
         {"Sheriff", "Santeria", "Reggae 3", "Reggae 4", "Reggae 5", "Reggae 6", "Reggae 7"}},
        {"Electronic", {"Electronic 1", "Electronic 2", "Electronic 3", "Elec-EDM", "Elec-Tech"}},
    };
    DrumStyles s;
    int number = 0;
    for (const auto& [category, styles] : table) {
        // Skipped before any number is handed out, so the numbers close up: "Standard" is 8 with
        // the metronome category and 0 without it.
        if (!withMetronome && category == QLatin1String("Metronome")) continue;
        std::vector<Style> entries;
        for (const QString& name : styles) entries.emplace_back(name, number++);
        s.categories.emplace_back(category, std::move(entries));
    }
    return s;
}

const DrumStyles& DrumStyles::plugAir() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const DrumStyles s = flat({"Metronome", "Pop", "Metal", "Blues", "Swing", "Rock",
                                      "Ballad Rock", "Funk", "R&B", "Latin", "Dance"});
    return s;
}

const DrumStyles& DrumStyles::liteAnd8BT() {
    // Differs from plugAir() in two places: number 4 is "Country" instead of "Swing", and the list
    // ends at 9, without "Dance".
    static const DrumStyles s = flat({"Metronome", "Pop", "Metal", "Blues", "Country", "Rock",
                                      "Ballad Rock", "Funk", "R&B", "Latin"});
    return s;
}

const DrumStyles& DrumStyles::mighty2040() {
    // Numbers do not carry over between tables: "Rock" is 1 here and 5 in the other two flat ones.
    static const DrumStyles s = flat({"Metronome", "Rock", "60's", "Bossanova", "Pop 1", "Pop 2",
                                      "Pop 3", "Blues 1", "Blues 2", "Jazz", "Jam", "R&B", "Latin",
                                      "Dance House", "Dance House 1", "Blues 3/4", "Ballad 3/4"});
    return s;
}
