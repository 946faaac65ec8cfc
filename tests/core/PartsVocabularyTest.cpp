/*
 * Fixes the words by which keyboard parts are named. Each enumeration has case names that parse
 * reads back and labels meant for display, and the expected lists pin both along with their order.
 * The record types are checked for their default values and for comparing field by field.
 */
#include "core/PartsVocabulary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessul {
namespace {

// name=label pairs in allCases order.
template <typename E> std::vector<std::string> described() {
    std::vector<std::string> out;
    for (E e : allCases<E>()) {
        out.push_back(std::string(caseName(e)) + "=" + std::string(label(e)));
        // Each case name must parse back to its own value. A non-fatal check is used because
        // GoogleTest's ASSERT macros need a function that returns void.
        EXPECT_EQ(parse<E>(caseName(e)), e);
    }
    return out;
}

using Names = std::vector<std::string>;

TEST(PartsVocabularyTest, EveryEnumerationListsItsCasesAndLabelsInOrder) {
    EXPECT_EQ(described<SwitchType>(), (Names{"linear=Linear", "tactile=Tactile", "clicky=Clicky",
                                              "topre=Topre", "silent=Silent"}));
    EXPECT_EQ(described<Housing>(),
              (Names{"nylon=Nylon", "polycarbonate=Polycarbonate", "pom=POM", "uhmwpe=UHMWPE"}));
    EXPECT_EQ(described<Lube>(), (Names{"none=None", "light=Light", "thick=Thick"}));
    // The enumerator is written long_ because long is a C++ keyword, while its case name drops the
    // underscore.
    EXPECT_EQ(described<Spring>(), (Names{"standard=Standard", "long=Long"}));
    EXPECT_EQ(described<CaseMaterial>(),
              (Names{"plastic=Plastic", "aluminium=Aluminium", "wood=Wood", "acrylic=Acrylic"}));
    EXPECT_EQ(described<Plate>(),
              (Names{"polycarbonate=Polycarbonate", "fr4=FR4", "pom=POM", "aluminium=Aluminium",
                     "brass=Brass", "carbon=Carbon fibre", "none=None (plateless)"}));
    EXPECT_EQ(described<Mount>(), (Names{"gasket=Gasket", "top=Top mount", "tray=Tray mount",
                                         "leafSpring=Leaf spring"}));
    EXPECT_EQ(described<Foam>(), (Names{"caseFoam=Case foam", "peFoam=PE foam", "tapeMod=Tape mod",
                                        "plateFoam=Plate foam", "switchPads=Switch pads"}));
    EXPECT_EQ(described<KeycapMaterial>(), (Names{"pbt=PBT", "abs=ABS"}));
    EXPECT_EQ(described<KeycapProfile>(),
              (Names{"cherry=Cherry", "oem=OEM", "sa=SA", "xda=XDA", "lowProfile=Low profile"}));
    EXPECT_EQ(described<StabTuning>(), (Names{"stock=Stock", "lubed=Lubed", "tuned=Tuned"}));
}

TEST(PartsVocabularyTest, OnlyExactCaseNamesParse) {
    EXPECT_FALSE(parse<SwitchType>("Linear"));
    // A label is not accepted in place of a case name; Plate::carbon parses only from "carbon".
    EXPECT_FALSE(parse<Plate>("Carbon fibre"));
    EXPECT_FALSE(parse<Plate>("none "));
    EXPECT_FALSE(parse<Mount>("Top"));
    // The name "none" exists in two enumerations, so the type argument decides which value it
    // means.
    EXPECT_EQ(parse<Lube>("none"), Lube::none);
    EXPECT_EQ(parse<Plate>("none"), Plate::none);
    EXPECT_EQ(parse<Spring>("long"), Spring::long_);
}

TEST(PartsVocabularyTest, RecordsDefaultAndCompareOverEveryField) {
    // The values are given by position, so changing the order of the fields breaks these lines or
    // changes what they check.
    EXPECT_EQ(SwitchParts(), (SwitchParts{SwitchType::linear, Housing::nylon, Lube::none,
                                          Spring::standard, false}));
    EXPECT_EQ(StabParts(), (StabParts{StabTuning::tuned, 0.15}));
    BuildParts build;
    EXPECT_EQ(build, (BuildParts{CaseMaterial::plastic,
                                 Plate::fr4,
                                 Mount::top,
                                 {},
                                 KeycapMaterial::pbt,
                                 KeycapProfile::cherry}));

    BuildParts a;
    a.foams = {Foam::tapeMod, Foam::caseFoam};
    BuildParts b;
    b.foams.insert(Foam::caseFoam);
    b.foams.insert(Foam::tapeMod);
    b.foams.insert(Foam::caseFoam);
    // Foams compare as a set: neither the order of insertion nor the repeated case foam matters.
    EXPECT_EQ(a, b);
    b.keycapProfile = KeycapProfile::sa;
    EXPECT_NE(a, b);
    SwitchParts filmed;
    filmed.films = true;
    EXPECT_NE(filmed, SwitchParts());
    // Amounts compare exactly, without a tolerance, so a change of one millionth already makes the
    // records differ.
    EXPECT_NE((StabParts{StabTuning::tuned, 0.150001}), StabParts());
}

} // namespace
} // namespace tessul
