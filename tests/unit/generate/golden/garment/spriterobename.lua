SpriteRobe_Name = {
    [SpriteRobe_IDs.ROBE_AngelWing] = "_Angel Wing",
    [SpriteRobe_IDs.ROBE_cape] = "_cape",
}
