#pragma once

// Kills a process that saves the player list and the player's file in a loop, at random
// moments, again and again, and after each kill loads the player folder as the game's start
// does. Every reload must find one save: the list and the player file from the same save, both
// undamaged, nothing of the cut-short save left behind, and never an older save than the
// reload before.
//
// The caller sets the player folder up first (the file layer's user folder, the data files'
// integrity key); the loop starts with whatever profile is there, or makes one.

#include <string>

namespace savekill
{

struct Figures
{
    int runs = 0;
    int consistentReloads = 0;
    // Kills that found a save under way (its temporary or ".prev" files were on disk).
    int killsInsideASave = 0;
    // The save the last reload found (the saves are counted from 1).
    int lastSave = 0;
    // What the first inconsistent reload found; empty when there was none.
    std::string firstFault;
};

// Runs `runs` kills; each comes after a random wait of up to maxWaitMicroseconds once the
// saving process is ready to save.
Figures Run(int runs, unsigned seed, int maxWaitMicroseconds);

// Runs `runs` kills spread over the time a new saving process takes to make `saves` saves, as
// measured on this machine before the first kill and again every 50 kills: on a loaded machine
// as on an idle one the kills fall in every part of a save, and saves are made between them.
Figures RunOverSaves(int runs, unsigned seed, int saves);

} // namespace savekill
