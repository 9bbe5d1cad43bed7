# c
// c
/* c
 c */
api "main" {
  Host = "h:1"
  debug = true
}
zones = ["a", ["b"]]
obj = { k = 1.50 }
