#pragma once

/// Chooses the angle and scale steps of a search for a pattern of the given size, so that one step moves
/// the pattern's points by about a pixel. With `exact`, the steps divide the ranges evenly.
void ZSkewScaleSteps(int width, int height, float angleRange, unsigned int& angleCount, float& angleStep,
                     float scaleRange, unsigned int& scaleCount, float& scaleStep, int exact);
