#include "app/Game.h"

int scene = SceneInit;
Player player;
Hud hud;
Title title;
Map map;
