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
PlayerShot playerShots[PlayerShotSlots];
BossShot bossShots[BossShotSlots];
Collision collision;
Title title;
Map map;
Endurance endurance;
Result result;
