RobeNameTable = {
    [SPRITE_ROBE_IDs.ROBE_AngelWing] = "Angel Wing",
    [SPRITE_ROBE_IDs.ROBE_cape] = "cape",
}
