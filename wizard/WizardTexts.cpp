/*
 * Loads the main window's texts once, through the given lookup, into FTexts keyed by id, and pads
 * the few texts whose ids end in Sp with blanks.
 */
#include "wizard/WizardTexts.h"

#include "app/TextIds.h"

#include <algorithm>

namespace {

using enum WizardTexts::Id;

// Every id, in the order of the list the shipped language file is checked against.
constexpr WizardTexts::Id kIds[] = {
    FIds11Sp, FIds53,  FIds21,   FIds17,  FIds18,  FIds20,  FIds12,   FIds14,  FIds15,  FIds16,  FIds29,  FIds30,
    FIds31,   FIds32,  FIds33Sp, FIds192, FIds100, FIds101, FIds35Sp, FIds36,  FIds88,  FIds89,  FIds90,  FIds91,
    FIds102,  FIds38,  FIds41,   FIds42,  FIds43,  FIds44,  FIds47,   FIds48,  FIds56,  FIds57,  FIds58,  FIds104,
    FIds59,   FIds60,  FIds61,   FIds62,  FIds69,  FIds70,  FIds40,   FIds72,  FIds73,  FIds74,  FIds77,  FIds78,
    FIds79,   FIds190, FIds83,   FIds84,  FIds49,  FIds85,  FIds184,  FIds103, FIds183, FIds106, FIds108, FIds188,
    FIds187,  FIds111, FIds92,   FIds93,  FIds94,  FIds95,  FIds117,  FIds123, FIds118, FIds119, FIds120, FIds121,
    FIds122,  FIds124, FIds125,  FIds126, FIds127, FIds128, FIds98,   FIds99,  FIds129, FIds96,  FIds97,  FIds137,
    FIds133,  FIds134, FIds181,  FIds182, FIds206, FIds207, FIds208,  FIds209, FIds194, FIds193, FIds180, FIds179,
    FIds178,  FIds177, FIds176,  FIds175, FIds174, FIds172, FIds171,  FIds170, FIds169, FIds173, FIds203, FIds204,
    FIds205,  FIds210, FIds235,  FIds236, FIds211, FIds136, FIds63,   FIds262, FIds264, FIds263, FIds265};
// Adding, removing or reordering an id here or in textids::MainWindow without the other stops the
// build, so the two lists stay equal element for element.
static_assert(std::ranges::equal(kIds, textids::MainWindow));

}  // namespace

WizardTexts::WizardTexts(const std::function<std::string(int)>& textOf)
{
    // textOf is called once per id, in the order of kIds.
    for (Id id : kIds) FTexts[id] = textOf(id);
    // The padding is added after every lookup, so it goes once onto whatever textOf returned;
    // FIds35Sp gets a blank on both sides.
    FTexts[FIds11Sp] += ' ';
    FTexts[FIds33Sp] += ' ';
    FTexts[FIds35Sp] = ' ' + FTexts[FIds35Sp] + ' ';
}
