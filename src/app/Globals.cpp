#include "app/Game.h"

int scene = SceneInit;
Player player;
Hud hud;
Enemy1 enemy1;
Enemy2 enemy2;
Enemy3 enemy3;
Enemy4 enemy4;
EnemyManager enemyManager;
Boss boss;
Title title;
Map map;
Result result;
