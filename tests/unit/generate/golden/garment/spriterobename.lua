RobeNameTable = {
    [SPRITE_ROBE_IDs.ROBE_AngelWing] = "_Angel Wing",
    [SPRITE_ROBE_IDs.ROBE_cape] = "_cape",
}
