-- The pages name the pictures by their place in the sources (../main-window.png); the HTML page
-- has them all beside it.
function Image(picture)
  picture.src = picture.src:gsub("^.*/", "")
  return picture
end
