SPRITE_ROBE_IDs = {
    ROBE_AngelWing = 200,
    ROBE_cape = 201,
}
