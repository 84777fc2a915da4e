	[30001] = {
		unidentifiedDisplayName = "Old Blue Box",
		unidentifiedResourceName = "Old_Blue_Box",
		unidentifiedDescriptionName = {
			" "
		},
		identifiedDisplayName = "Old Blue Box",
		identifiedResourceName = "Old_Blue_Box",
		identifiedDescriptionName = {
			" ",
			"Type : ^0000CCPackage Item^000000",
		},
		slotCount = 0,
		ClassNum = 0,
		costume = false
	},

