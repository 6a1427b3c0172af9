<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="items" tilewidth="16" tileheight="16" tilecount="16" columns="8">
 <image source="../sprites/items.png" width="128" height="32"/>
 <tile id="0">
  <properties>
   <property name="name" value="coin_1"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="name" value="coin_2"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="name" value="coin_3"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="name" value="coin_4"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="name" value="super_mushroom"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="name" value="star_1"/>
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="name" value="star_2"/>
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="name" value="fire_flower_1"/>
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="name" value="fire_flower_2"/>
  </properties>
 </tile>
 <tile id="9">
  <properties>
   <property name="name" value="green_ball"/>
  </properties>
 </tile>
</tileset>
