<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="desert" tilewidth="16" tileheight="16" tilecount="32" columns="16">
 <image source="../sprites/desert.png" width="256" height="32"/>
 <tile id="0">
  <properties>
   <property name="name" value="sand_top_left"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="name" value="sand_top"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="name" value="sand_top_right"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="name" value="sandstone_block"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="name" value="ruin_brick"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="name" value="column_top"/>
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="name" value="column_broken"/>
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="name" value="cactus_top"/>
  </properties>
 </tile>
 <tile id="16">
  <properties>
   <property name="name" value="sand_left"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="17">
  <properties>
   <property name="name" value="sand_fill"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="18">
  <properties>
   <property name="name" value="sand_right"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="19">
  <properties>
   <property name="name" value="sandstone_dark"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="20">
  <properties>
   <property name="name" value="ruin_brick_dark"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="21">
  <properties>
   <property name="name" value="column"/>
  </properties>
 </tile>
 <tile id="22">
  <properties>
   <property name="name" value="column_base"/>
  </properties>
 </tile>
 <tile id="23">
  <properties>
   <property name="name" value="cactus"/>
  </properties>
 </tile>
</tileset>
