// No vermin to draw until their drawing exists.
#include "enemy.h"

void EnemyDraw() {}
