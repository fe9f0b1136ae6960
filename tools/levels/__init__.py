"""The level scenes of the game: the builder and one script per level."""
