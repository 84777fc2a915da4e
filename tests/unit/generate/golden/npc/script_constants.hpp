	// Exports the two expected NPC job constants, one macro call each.
	export_constant_npc(JT_4_F_KAFRA);
	export_constant_npc(JT_OLD_MAN);
