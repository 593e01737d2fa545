// The game components register here.
